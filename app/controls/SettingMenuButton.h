#pragma once

#include "OrvelButton.h"

class SettingMenuButtonCell;

// An entry of the settings menu: a text button whose background follows the
// pointer (see SettingMenuButtonCell).
class SettingMenuButton : public OrvelButton {
    Q_OBJECT
public:
    explicit SettingMenuButton(QWidget *parent = nullptr);

    SettingMenuButtonCell *settingCell() const;
};

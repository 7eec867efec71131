/*
 * Gives OrvelButton a SettingMenuButtonCell at construction, which is what makes the cast in
 * settingCell() valid.
 */
#include "SettingMenuButton.h"

#include "SettingMenuButtonCell.h"

SettingMenuButton::SettingMenuButton(QWidget *parent)
    : OrvelButton(std::make_unique<SettingMenuButtonCell>(), parent)
{
}

SettingMenuButtonCell *SettingMenuButton::settingCell() const
{
    return static_cast<SettingMenuButtonCell *>(cell());
}

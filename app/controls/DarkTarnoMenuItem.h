#pragma once

#include "TarnoMenuItem.h"

// An item of the dark drop-down list: 25 high with a title, or a 4-high
// separator line when its title is empty. Separators are never marked or
// highlighted and bound the groups of the list's check marks.
class DarkTarnoMenuItem : public TarnoMenuItem {
    Q_OBJECT
public:
    DarkTarnoMenuItem(const QRect &frame, const QString &title, QWidget *parent = nullptr);

    void setSelected(bool selected) override;
    bool isSelected() const override;
    void setHighlighted(bool highlighted) override;
    bool isHighlighted() const override { return m_highlighted; }
    int itemType() const override;

    QWidget *separatorLine() const { return m_separatorLine; }

    static int rowHeightForTitle(const QString &title) { return title.isEmpty() ? 4 : 25; }

protected:
    void layoutParts() override;

private:
    QWidget *m_separatorLine = nullptr;
    int m_fittedTitleWidth = 0;
    bool m_selected = false;
    bool m_highlighted = false;
};

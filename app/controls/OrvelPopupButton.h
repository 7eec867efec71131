#pragma once

#include "OrvelButton.h"

#include <QStringList>

class OrvelPopupButtonCell;
class QMenu;

// A skinned pop-up button: a click opens the list of its items under it, and
// the chosen item's title becomes the button's title.
class OrvelPopupButton : public OrvelButton {
    Q_OBJECT
public:
    explicit OrvelPopupButton(QWidget *parent = nullptr);

    OrvelPopupButtonCell *popupCell() const;

    void addItem(const QString &title);
    void selectItem(int index);
    int indexOfSelectedItem() const { return m_selectedIndex; }
    QString titleOfSelectedItem() const;
    QStringList itemTitles() const { return m_items; }

    // Colour setters redraw; the getters give the cell's colours.
    void setTextColor(const QColor &color);
    QColor textColor() const;
    void setHighlightTextColor(const QColor &color);
    QColor highlightTextColor() const;
    void setHoveringBackgroundColor(const QColor &color);
    QColor hoveringBackgroundColor() const;
    void setHoveringTextColor(const QColor &color);
    QColor hoveringTextColor() const;
    void setPopupBackgroundColor(const QColor &color);
    void setPopupHighlightBackgroundColor(const QColor &color);

signals:
    void itemSelected(int index);

private:
    void showItems();

    QStringList m_items;
    int m_selectedIndex = -1;
};

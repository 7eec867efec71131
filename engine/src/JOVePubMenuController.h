#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class QToolButton;

// What the five selection menus share: a row of buttons on the menu
// colour, the menu's fixed content size, and buttons made on construction
// so that every outlet exists as soon as the menu does.
class JOVePubMenuController : public QWidget {
    Q_OBJECT

public:
    explicit JOVePubMenuController(const QSize &contentSize, QWidget *parent = nullptr);

    QSize contentSize() const { return m_contentSize; }
    // The menu's buttons from left to right.
    QList<QToolButton *> menuButtons() const { return m_buttons; }

protected:
    // A button labelled by the text of `labelKey`, its accessible name the same.
    QToolButton *addButton(const QString &outlet, const QString &labelKey);
    // A colour swatch; its accessible name comes from `labelKey`.
    QToolButton *addColorButton(const QString &outlet, const QString &labelKey, const QString &color, bool underline);

private:
    QSize m_contentSize;
    QList<QToolButton *> m_buttons;
};

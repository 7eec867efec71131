/*
 * Builds a fixed-size horizontal row of buttons. The constructor sets the size, colours and
 * layout; addButton then appends to both the layout and m_buttons, so the list follows the order
 * of the calls. addColorButton goes through addButton and then overrides the text and style of
 * what it returns.
 */
#include "JOVePubMenuController.h"

#include "Localized.h"

#include <QHBoxLayout>
#include <QToolButton>

JOVePubMenuController::JOVePubMenuController(const QSize &contentSize, QWidget *parent)
    : QWidget(parent)
    , m_contentSize(contentSize)
{
    setFixedSize(contentSize);
    // Without this the widget would not paint the Window colour set in the palette below.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(QStringLiteral("#596C84")));
    colours.setColor(QPalette::ButtonText, Qt::white);
    setPalette(colours);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(2);
}

QToolButton *JOVePubMenuController::addButton(const QString &outlet, const QString &labelKey)
{
    auto *button = new QToolButton(this);
    button->setObjectName(outlet);
    const QString label = Localized::string(labelKey);
    button->setText(label);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 0 4px; }"
                                         "QToolButton:focus { border: 1px solid white; }"
                                         "QToolButton:hover { background: #6E829C; }"));
    layout()->addWidget(button);
    m_buttons.append(button);
    return button;
}

QToolButton *JOVePubMenuController::addColorButton(const QString &outlet, const QString &labelKey, const QString &color,
                                                   bool underline)
{
    QToolButton *button = addButton(outlet, labelKey);
    // Only the visible text changes: the accessible name and tooltip set by addButton keep the
    // label.
    button->setText(underline ? QStringLiteral("U") : QString());
    // A swatch of the colour itself; the underline swatch is a red line under a letter.
    const QString look = underline
        ? QStringLiteral("QToolButton { color: white; border: none; border-bottom: 3px solid %1; "
                         "text-decoration: underline; }")
        : QStringLiteral("QToolButton { background: %1; border: 2px solid #596C84; border-radius: 4px; }");
    // This replaces the whole sheet set by addButton, so the focus rule is given again and there
    // is no hover colour.
    button->setStyleSheet(look.arg(color)
                          + QStringLiteral("QToolButton:focus { border: 2px solid white; }"));
    return button;
}

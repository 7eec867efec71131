/*
 * Lays a picture label over a button and swaps the picture as the pointer enters and leaves. It
 * watches the button through an event filter, which also centres the label again after a resize,
 * and passes each event on to QLabel's own filter.
 */
#include "SearchIconOverlay.h"

#include "Images.h"

#include <QAbstractButton>
#include <QEvent>

SearchIconOverlay::SearchIconOverlay(QAbstractButton *button) : QLabel(button), button_(button)
{
    setObjectName(QStringLiteral("searchIcon"));
    // Clicks on the picture go through to the button beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(Size, Size);
    showImage(QStringLiteral("menu_icon_search_normal"));
    centre();
    button->installEventFilter(this);
}

bool SearchIconOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == button_) {
        switch (event->type()) {
        case QEvent::Enter:
            showImage(QStringLiteral("menu_icon_search_rollover"));
            break;
        case QEvent::Leave:
            showImage(QStringLiteral("menu_icon_search_normal"));
            break;
        case QEvent::Resize:
            centre();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void SearchIconOverlay::showImage(const QString &name)
{
    imageName_ = name;
    setPixmap(Images::named(name, QSize(Size, Size)));
}

void SearchIconOverlay::centre()
{
    // A 60 by 30 button puts the label at x 20 and y 5.
    move((button_->width() - Size) / 2, (button_->height() - Size) / 2);
}

/*
 * Turns a bottom-left based frame into a widget position and clamps it to the parent's area.
 * follow places the panel once, then leaves a Follower on it that filters the parent's events and
 * calls place again after a resize, asking the callback for a fresh frame each time.
 */
#include "PanelPlacement.h"

#include "FrameGeometry.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace PanelPlacement {

QRectF buttonFrame(const QWidget *button, const QWidget *view)
{
    return button ? FrameGeometry::frameIn(button, view) : QRectF();
}

void place(QWidget *panel, const QRectF &frame)
{
    FrameGeometry::setFrame(panel, frame);
    const QWidget *parent = panel->parentWidget();
    if (!parent)
        return;
    QRect rect = panel->geometry();
    const QSize room = parent->size();
    // The max comes last, so the top-left corner wins. In a parent 800 wide, a panel 300 wide at
    // 600 moves to 500; one 900 wide gets -100 from the min and then 0.
    rect.moveLeft(std::max(0, std::min(rect.left(), room.width() - rect.width())));
    rect.moveTop(std::max(0, std::min(rect.top(), room.height() - rect.height())));
    panel->setGeometry(rect);
}

namespace {

// Lives on the panel; watches the panel's parent for a new size.
class Follower : public QObject {
public:
    Follower(QWidget *panel, std::function<QRectF()> frameFor)
        : QObject(panel)
        , m_panel(panel)
        , m_frameFor(std::move(frameFor))
    {
        if (QWidget *parent = panel->parentWidget())
            parent->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_panel && watched == m_panel->parentWidget()) {
            place(m_panel, m_frameFor());
            // The parent's layout moves the top bar's buttons after this
            // event: measured again once it has.
            if (!m_pending) {
                // One queued pass serves a burst of resizes. The flag drops before that pass
                // places the panel, so a later resize can queue another.
                m_pending = true;
                QMetaObject::invokeMethod(this, [this] {
                    m_pending = false;
                    if (m_panel)
                        place(m_panel, m_frameFor());
                }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_panel;
    std::function<QRectF()> m_frameFor;
    bool m_pending = false;
};

} // namespace

void follow(QWidget *panel, std::function<QRectF()> frameFor)
{
    place(panel, frameFor());
    // Owned by the panel as its QObject child, so it needs no other owner.
    new Follower(panel, std::move(frameFor));
}

} // namespace PanelPlacement

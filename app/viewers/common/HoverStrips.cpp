/*
 * A filter on the application turns mouse moves over the root or its children into tests against
 * the registered strips. Each strip remembers whether the pointer was last inside, so widgets are
 * shown or hidden only on a crossing.
 */
#include "HoverStrips.h"

#include <QApplication>
#include <QMouseEvent>

HoverStrips::HoverStrips(QWidget *root)
    : QObject(root)
    , m_root(root)
{
    // Moves over any child of the root count, so the filter sits on the
    // application and keeps only events for widgets inside the root.
    qApp->installEventFilter(this);
}

HoverStrips::~HoverStrips()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void HoverStrips::addTrackingArea(QWidget *trigger, QWidget *revealed, const QString &name)
{
    if (!trigger)
        return;
    // Without tracking, Qt sends moves only while a button is held.
    if (m_root)
        m_root->setMouseTracking(true);
    // Starts as outside without hiding the revealed widget; names may repeat, and removal drops
    // every match.
    m_areas.append({trigger, revealed, name, false});
}

void HoverStrips::removeTrackingArea(const QString &name)
{
    m_areas.removeIf([&](const Area &area) { return area.name == name; });
}

bool HoverStrips::hasTrackingArea(const QString &name) const
{
    for (const Area &area : m_areas) {
        if (area.name == name)
            return true;
    }
    return false;
}

void HoverStrips::removeAll()
{
    m_areas.clear();
}

void HoverStrips::pointerMoved(const QPoint &point)
{
    if (!m_root)
        return;
    for (Area &area : m_areas) {
        if (!area.trigger || !area.revealed)
            continue;
        // The trigger must be a descendant of the root for mapTo; 40 pixels high at y 560, it
        // covers 560 to 599.
        const QRect rect(area.trigger->mapTo(m_root, QPoint(0, 0)), area.trigger->size());
        const bool inside = rect.contains(point);
        if (inside == area.inside)
            continue;
        area.inside = inside;
        area.revealed->setVisible(inside);
    }
}

bool HoverStrips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && m_root) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == m_root || m_root->isAncestorOf(widget))) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // Local positions differ per child, so go through global coordinates.
            pointerMoved(m_root->mapFromGlobal(move->globalPosition().toPoint()));
        }
    }
    return QObject::eventFilter(watched, event);
}

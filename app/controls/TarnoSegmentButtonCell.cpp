/*
 * Keeps one tab of a group selected and picks the bezel image from the cell's state. Members are
 * plain pointers the cell does not own, so each use goes through members(), which filters them
 * against the set of existing cells.
 */
#include "TarnoSegmentButtonCell.h"

#include <QAbstractButton>
#include <QPainter>
#include <QSet>

namespace {

// Cells that exist, so that a member whose button has gone is skipped.
QSet<const TarnoSegmentButtonCell *> &liveCells()
{
    static QSet<const TarnoSegmentButtonCell *> cells;
    return cells;
}

} // namespace

TarnoSegmentButtonCell::TarnoSegmentButtonCell()
{
    liveCells().insert(this);
}

TarnoSegmentButtonCell::~TarnoSegmentButtonCell()
{
    liveCells().remove(this);
}

// Links one way only, so each cell of a group must be given the others. A cell must not be added
// to itself, or selecting it would clear its own flag.
void TarnoSegmentButtonCell::addMember(TarnoSegmentButtonCell *cell)
{
    if (cell)
        m_members.append(cell);
}

QList<TarnoSegmentButtonCell *> TarnoSegmentButtonCell::members() const
{
    QList<TarnoSegmentButtonCell *> alive;
    for (TarnoSegmentButtonCell *cell : m_members) {
        if (liveCells().contains(cell))
            alive.append(cell);
    }
    return alive;
}

void TarnoSegmentButtonCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (!selected)
        return;
    // Deselecting returns before this loop, so the calls do not spread back through the group.
    for (TarnoSegmentButtonCell *member : members()) {
        member->setSelected(false);
        if (member->controlView())
            member->controlView()->update();
    }
}

void TarnoSegmentButtonCell::mouseEntered()
{
    if (m_selected)
        return;
    OrvelButtonCell::mouseEntered();
}

QString TarnoSegmentButtonCell::bezelImageName() const
{
    // Selected comes before pressed, and pressed before hover.
    if (m_selected)
        return m_selectedImageName;
    if (isHighlighted())
        return pressedImageName();
    if (isHovering())
        return hoverImageName();
    return m_unselectedImageName;
}

void TarnoSegmentButtonCell::drawBezelWithFrame(QPainter &painter, const QRect &frame)
{
    const QString name = bezelImageName();
    if (!name.isEmpty())
        drawNamedImage(painter, frame, name);
}

/*
 * Forwards the tab's segment number, selection and pictures to its cell, which holds them, so the
 * button keeps no copy that could drift. The button itself adds the repaint after a selection
 * change and a guarded list of its members.
 */
#include "TarnoSegmentButton.h"

#include "TarnoSegmentButtonCell.h"

TarnoSegmentButton::TarnoSegmentButton(QWidget *parent)
    : OrvelButton(std::make_unique<TarnoSegmentButtonCell>(), parent)
{
    // Hover follows the visible part of the button (enter and leave events
    // of the widget, passed to the cell by the skinned button).
    setAttribute(Qt::WA_Hover);
}

TarnoSegmentButton::~TarnoSegmentButton() = default;

TarnoSegmentButtonCell *TarnoSegmentButton::segmentCell() const
{
    // The unchecked cast relies on the constructor having installed a TarnoSegmentButtonCell;
    // putting another kind of cell in would break it.
    return static_cast<TarnoSegmentButtonCell *>(cell());
}

void TarnoSegmentButton::setSegment(qint64 segment)
{
    segmentCell()->setSegment(segment);
}

qint64 TarnoSegmentButton::segment() const
{
    return segmentCell()->segment();
}

void TarnoSegmentButton::setSelected(bool selected)
{
    segmentCell()->setSelected(selected);
    update();
}

bool TarnoSegmentButton::isSelected() const
{
    return segmentCell()->isSelected();
}

void TarnoSegmentButton::setSelectedImageName(const QString &name)
{
    segmentCell()->setSelectedImageName(name);
}

void TarnoSegmentButton::setUnselectedImageName(const QString &name)
{
    segmentCell()->setUnselectedImageName(name);
}

// Records the member twice, as a button here and as a cell in this button's cell. Null is ignored,
// but a repeated member is listed again.
void TarnoSegmentButton::addMember(TarnoSegmentButton *member)
{
    if (!member)
        return;
    m_members.append(member);
    segmentCell()->addMember(member->segmentCell());
}

QList<TarnoSegmentButton *> TarnoSegmentButton::members() const
{
    QList<TarnoSegmentButton *> alive;
    for (const QPointer<TarnoSegmentButton> &member : m_members) {
        // A deleted button leaves a null QPointer in the list, which is skipped here and not
        // removed.
        if (member)
            alive.append(member);
    }
    return alive;
}

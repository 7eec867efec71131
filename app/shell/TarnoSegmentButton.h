#pragma once

#include "OrvelButton.h"

#include <QList>
#include <QPointer>

class TarnoSegmentButtonCell;

// A tab button of the main window: an image button that looks selected or
// unselected. Selecting it deselects its members; membership is
// one-directional, so a group in which every tab deselects every other adds
// each tab to each other's list. A click only sends the button's action; the
// owner decides whether to select.
class TarnoSegmentButton : public OrvelButton {
    Q_OBJECT
public:
    explicit TarnoSegmentButton(QWidget *parent = nullptr);
    ~TarnoSegmentButton() override;

    TarnoSegmentButtonCell *segmentCell() const;

    void setSegment(qint64 segment);
    qint64 segment() const;
    // Sets the cell's selection and redraws the button.
    void setSelected(bool selected);
    bool isSelected() const;
    void setSelectedImageName(const QString &name);
    void setUnselectedImageName(const QString &name);

    // Appends another tab to the ones this one deselects.
    void addMember(TarnoSegmentButton *member);
    // The members that still exist.
    QList<TarnoSegmentButton *> members() const;

private:
    QList<QPointer<TarnoSegmentButton>> m_members;
};

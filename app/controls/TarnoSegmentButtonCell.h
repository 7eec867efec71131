#pragma once

#include "OrvelButtonCell.h"

#include <QList>

// The cell of a tab button. The cells of one tab group are members of each
// other: selecting one deselects the others.
class TarnoSegmentButtonCell : public OrvelButtonCell {
public:
    TarnoSegmentButtonCell();
    ~TarnoSegmentButtonCell() override;

    void addMember(TarnoSegmentButtonCell *cell);
    // The member cells that still exist.
    QList<TarnoSegmentButtonCell *> members() const;

    // Selecting deselects every member and redraws its button; the owning
    // button redraws this one.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setSegment(qint64 segment) { m_segment = segment; }
    qint64 segment() const { return m_segment; }
    void setSelectedImageName(const QString &name) { m_selectedImageName = name; }
    QString selectedImageName() const { return m_selectedImageName; }
    void setUnselectedImageName(const QString &name) { m_unselectedImageName = name; }
    QString unselectedImageName() const { return m_unselectedImageName; }

    // A selected tab takes no hover look.
    void mouseEntered() override;

    // The image the bezel draws in the current state.
    QString bezelImageName() const;
    void drawBezelWithFrame(QPainter &painter, const QRect &frame) override;

private:
    QList<TarnoSegmentButtonCell *> m_members;
    bool m_selected = false;
    qint64 m_segment = 0;
    QString m_selectedImageName;
    QString m_unselectedImageName;
};

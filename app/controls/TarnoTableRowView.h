#pragma once

#include <QWidget>

// The row container of the library's book list (a one-column table whose row
// widget is set with setIndexWidget). It paints its own fill: 0x5E656F when
// selected, transparent otherwise. In edit mode the row's mark decides, not
// the table's selection.
class TarnoTableRowView : public QWidget {
    Q_OBJECT
public:
    explicit TarnoTableRowView(QWidget *parent = nullptr);

    // The table's selection of the row; redraws.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The mark of edit mode; redraws.
    void setSelectedCell(bool selected);
    bool isSelectedCell() const { return m_isSelectedCell; }
    // No redraw.
    void setEditeModeCell(bool editMode) { m_isEditeModeCell = editMode; }
    bool isEditeModeCell() const { return m_isEditeModeCell; }
    void setAlternatingNo(int number) { m_alternatingNo = number; }
    int alternatingNo() const { return m_alternatingNo; }

    // Whether the row is painted as selected.
    bool drawsSelected() const;
    // The fill of the row; transparent when not selected.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_isSelectedCell = false;
    bool m_isEditeModeCell = false;
    int m_alternatingNo = 0;
};

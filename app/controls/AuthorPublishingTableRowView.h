#pragma once

#include <QWidget>

// The row container of a bookshelf table: 0x5E656F when selected, 0x1F2E3D
// otherwise.
class AuthorPublishingTableRowView : public QWidget {
    Q_OBJECT
public:
    explicit AuthorPublishingTableRowView(QWidget *parent = nullptr);

    // Redraws.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};

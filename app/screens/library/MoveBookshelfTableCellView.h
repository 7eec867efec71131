#pragma once

#include <QString>
#include <QWidget>

class OrvelButton;

// One row of the move-to-shelf list: a button titled with the shelf's name.
// The row carries the shelf's id, so a choice made after the shelf list
// changed finds the shelf it shows, or none.
class MoveBookshelfTableCellView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("MoveBookshelfTableCellView");

    // initWithFrame:
    explicit MoveBookshelfTableCellView(const QRect &frame, QWidget *parent = nullptr);

    void setButtonTitle(const QString &title);
    QString buttonTitle() const { return title_; }
    // The shelf the row stands for; empty for the default shelf.
    void setBookshelfId(const QString &id) { bookshelfId_ = id; }
    QString bookshelfId() const { return bookshelfId_; }

    OrvelButton *cellClickButton = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString title_;
    QString bookshelfId_;
};

#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class CoreBookAnnotation;
class EPubScrapListTableCellDelegate;
class OrvelButton;
class QLabel;
class QPlainTextEdit;

// One row of the EPUB viewer's annotation list (320 x 150): a band with the
// kind and colour icon, the row's delete button and the place in the book,
// the annotated text, and the date and time of the last change. In edit
// mode a check box marks the row for deletion.
class JOVePubScrapListTableCell : public QWidget {
    Q_OBJECT
public:
    explicit JOVePubScrapListTableCell(QWidget *parent = nullptr);

    // Shows the record; false and no change for none.
    bool setScrapData(const std::shared_ptr<CoreBookAnnotation> &scrapData);
    const std::shared_ptr<CoreBookAnnotation> &scrapData() const { return scrapData_; }
    // Edit mode shows the check box, in the state `checked`, and makes room for it.
    void setEditMode(bool editing, bool checked = false);
    bool isEditing() const { return isEditing_; }
    bool isCheckedMark() const { return isCheckedMark_; }
    void setDelegate(EPubScrapListTableCellDelegate *delegate) { delegate_ = delegate; }
    void setCellIdx(int index) { cellIdx_ = index; }
    int cellIdx() const { return cellIdx_; }

    void onBtnEditCheck();
    void onBtnRemoveItem();

    // The image of the kind and colour of a record: bookmarks have one,
    // highlights and memos one per colour; null for another kind.
    static QString iconNameFor(int annotationType, const QString &highlightColor);
    // `text` as it fits a box of `width` x `height` pixels in `font`: whole
    // when it fits, else the lines that fit with the last one cut by an
    // ellipsis.
    static QString fittedText(const QString &text, const QFont &font, int width, int height);

    QWidget *scrapListItemHeaderBGView = nullptr;
    QLabel *scrapListTypeImgView = nullptr;
    OrvelButton *removeItemBtn = nullptr;
    QLabel *pagePercentText = nullptr;
    QWidget *scrapListItemContentsBGView = nullptr;
    QPlainTextEdit *contentTextView = nullptr;
    QLabel *scrapListDateImgView = nullptr;
    QLabel *scrapListDateText = nullptr;
    QLabel *scrapListTimeImgView = nullptr;
    QLabel *scrapListTimeText = nullptr;
    OrvelButton *editCheckMarkBtn = nullptr;

signals:
    // A click on the row outside its buttons.
    void clicked(int cellIdx);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places every subview for the row's width and fits the text to its box.
    void layoutSubviews();
    void place(QWidget *view, int x, int y, int width, int height);
    void showSentence();
    void showMark();

    std::shared_ptr<CoreBookAnnotation> scrapData_;
    EPubScrapListTableCellDelegate *delegate_ = nullptr;
    bool isEditing_ = false;
    bool isCheckedMark_ = false;
    int cellIdx_ = 0;
};

#pragma once

#include <QSize>

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

class CoreBookAnnotation;
class OrvelButton;

// One row of the bookmark list: the page's picture, its page number and the
// date and time the bookmark was made; in edit mode a tick button, and a
// delete button of its own. A PDF row fetches its picture from the content
// loader and shows it only while it still shows the same bookmark.
class ScraplistTableCellView : public QWidget {
    Q_OBJECT
public:
    // The size a row shows its page picture at.
    static QSize pictureSize();
    static constexpr int kRowHeight = 190;

    explicit ScraplistTableCellView(QWidget *parent = nullptr);

    // Configures the row (scrapListTableCell:isEdited:isCheckBox:isSelected:image:).
    // `image` is the comic page's picture; PDF rows ignore it.
    void scrapListTableCell(const std::shared_ptr<CoreBookAnnotation> &bookmark, bool isEdited,
                            const QString &isCheckBox, bool isSelected, const QImage &image);

    std::shared_ptr<CoreBookAnnotation> bookmark() const { return m_bookmark; }
    bool isEdit() const { return m_isEdit; }
    bool isSelete() const { return m_isSelete; }
    void setSelete(bool selected);
    // Shows the page's picture (none when null).
    void setPicture(const QImage &image);
    // The picture shown, null when none.
    QImage picture() const { return m_picture; }
    // The picture's horizontal place (10, or 30 in edit mode).
    int thumnailImageXplace() const { return m_thumnailImageXplace; }

    QPointer<QWidget> titleView;
    QPointer<QWidget> bodyView;
    QPointer<QWidget> bodyBackgroundView;
    QPointer<QLabel> thumnailView;
    QPointer<QLabel> pageTextField;
    QPointer<QLabel> dateTextField;
    QPointer<QLabel> timeTextField;
    QPointer<OrvelButton> deleteButton;
    QPointer<OrvelButton> checkButton;

signals:
    // A click on the row outside its buttons.
    void rowClicked(ScraplistTableCellView *row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setBodyBackground(quint32 color, qreal alpha);
    void requestPdfThumbnail(int pageIndex);
    void layoutParts();

    std::shared_ptr<CoreBookAnnotation> m_bookmark;
    bool m_isEdit = false;
    bool m_isSelete = false;
    int m_thumnailImageXplace = 10;
    QImage m_picture;
};

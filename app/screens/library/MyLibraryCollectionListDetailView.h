#pragma once

#include <QWidget>

#include <array>
#include <memory>

class CoreBookInfo;
class MyLibraryCollectionListDetailViewDelegate;
class OrvelButton;
class QLabel;
class URLImageView;

// The pane the library grid opens under a book's row: cover, title, author
// and publisher, the date line, store, size and type, five rating stars and
// the open, delete, read-to-the-end and close buttons. The pane stores the
// rating and the finished state itself; opening, deleting and closing go to
// its delegate.
class MyLibraryCollectionListDetailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArrowHeight = 10;

    explicit MyLibraryCollectionListDetailView(QWidget *parent = nullptr);
    ~MyLibraryCollectionListDetailView() override;

    // initWithBookInfo:arrowPlace:itemSize: — fills the pane for the book
    // under grid column `column` of items `itemWidth` wide.
    void initWithBookInfo(const std::shared_ptr<CoreBookInfo> &book, int column, double itemWidth);

    std::shared_ptr<CoreBookInfo> bookInfo() const { return bookInfo_; }
    MyLibraryCollectionListDetailViewDelegate *delegate() const { return delegate_; }
    void setDelegate(MyLibraryCollectionListDetailViewDelegate *delegate) { delegate_ = delegate; }
    int arrowPlace() const { return arrowPlace_; }
    // Points the arrow at the item in grid column `column` of items
    // `itemWidth` wide; the grid calls it again when its columns change.
    virtual void placeArrowUnderColumn(int column, double itemWidth);
    // The rating shown (lit stars).
    int shownFavor() const;

    void setPeriodUI();
    void initPeriodButtons();
    void setFavorButton(int favor);
    // The action of star 1-5 (any other number leaves the rating as it is).
    void favorPress(int star);
    void bookReadAll();
    void bookOpen();
    void bookDelete();
    void closeDetailView();

    // Outlets.
    URLImageView *bookCover = nullptr;
    QLabel *bookTitle = nullptr;
    QLabel *authorNpublisher = nullptr;
    QLabel *datePurchasedNdateDownload = nullptr;
    QLabel *sellerNfileSizeNviewer = nullptr;
    QWidget *backgroundView = nullptr;
    OrvelButton *bookOpenButton = nullptr;
    OrvelButton *bookDeleteButton = nullptr;
    OrvelButton *bookReadAllButton = nullptr;
    OrvelButton *closeButton = nullptr;
    QWidget *arrowView = nullptr;
    std::array<OrvelButton *, 5> favorButtons{};

protected:
    // The book the stars, the state line and the buttons act on.
    virtual std::shared_ptr<CoreBookInfo> actedBook() const { return bookInfo_; }
    virtual void notifyOpen(const std::shared_ptr<CoreBookInfo> &book);
    virtual void notifyDelete(const std::shared_ptr<CoreBookInfo> &book);
    virtual void notifyClose();
    void setArrowPlace(int place);
    void fillCover(const QString &url, const QString &path);
    // The author line; an empty one takes no line, the lines below move up.
    void setAuthorLine(const QString &text);
    // Where the text column starts in the pane's background (the set pane
    // puts its set title and line above it).
    void setTextTop(int top);
    void resizeEvent(QResizeEvent *event) override;

    std::shared_ptr<CoreBookInfo> bookInfo_;
    int arrowPlace_ = 0;

private:
    void layoutChildren();

    int textTop_ = 20;

    MyLibraryCollectionListDetailViewDelegate *delegate_ = nullptr;
};

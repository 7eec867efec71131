#pragma once

#include "EbookPurchaseSetCollectionViewItemDelegate.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CoreBookInfo;
class EbookPurchaseSetCollectionView;
class MyLibraryListTableCellViewDelegate;
class OrvelButton;
class QLabel;
class URLImageView;

// One row of the library list. Collapsed (80 high) it shows a book or a set:
// covers, title, author, publisher, dates, size, read percent and the rental
// mark. Opened (335 high) it adds the detail of the book, or for a set a
// strip of its volumes and the detail of the chosen one, with the open,
// delete and finished-reading buttons and five stars.
class MyLibraryListTableCellView : public QWidget, public EbookPurchaseSetCollectionViewItemDelegate {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("MyLibraryListTableCellView");

    // The controls of one detail area (the single book's or the set's volume's).
    struct DetailControls {
        URLImageView *bookCover = nullptr;
        QLabel *bookTitle = nullptr;
        QLabel *bookTitle2 = nullptr;
        QLabel *authorNpublisher = nullptr;
        QLabel *datePurchasedNdateDownload = nullptr;
        QLabel *sellerNfileSizeNviewer = nullptr;
        OrvelButton *bookOpenButton = nullptr;
        OrvelButton *bookDeleteButton = nullptr;
        OrvelButton *bookReadAllButton = nullptr;
        std::array<OrvelButton *, 5> favorButtons{};
    };

    // The row's columns, left to right: title (with the covers), author,
    // publisher, last read, downloaded, size, read percent. They share the
    // row's width; the list's header lays its titles out by the same table.
    static constexpr int kColumnCount = 7;
    struct Column {
        int x = 0;
        int width = 0;
    };
    static std::array<Column, kColumnCount> columns(int rowWidth);
    // Below this width the row keeps its layout and is cut at its right edge.
    static int minimumRowWidth();

    explicit MyLibraryListTableCellView(QWidget *parent = nullptr);
    ~MyLibraryListTableCellView() override;

    void initWithBookInfo(const std::shared_ptr<CoreBookInfo> &record, bool isSelected);

    std::shared_ptr<CoreBookInfo> bookInfo() const { return bookInfo_; }
    void setBookInfo(const std::shared_ptr<CoreBookInfo> &record) { bookInfo_ = record; }
    std::shared_ptr<CoreBookInfo> setBookInfo() const { return setBookInfo_; }
    void setSetBookInfo(const std::shared_ptr<CoreBookInfo> &volume) { setBookInfo_ = volume; }
    const QList<std::shared_ptr<CoreBookInfo>> &setEbookList() const { return setEbookList_; }
    bool isSetMode() const { return isSetMode_; }
    MyLibraryListTableCellViewDelegate *delegate() const { return delegate_; }
    void setDelegate(MyLibraryListTableCellViewDelegate *delegate) { delegate_ = delegate; }

    // Actions.
    void bookOpen();
    void bookDelete();
    void bookReadAll();
    // Star 1-5 of the shown detail.
    void favoritePress(int star);
    void setFavorButton(int favor);
    void closeDetailView();
    void EbookPurchaseSetCollectionViewItemOneClick(EbookPurchaseSetCollectionViewItem *item) override;
    void eBookPurchaseSetCollectionValue(const std::shared_ptr<CoreBookInfo> &volume);

    // Opening a book (the library process by default; tests replace it).
    void setBookOpener(std::function<void(const QString &uniqueId)> opener) { opener_ = std::move(opener); }
    // The rating the shown detail lights.
    int shownFavor() const;
    const DetailControls &shownDetail() const { return isSetMode_ ? setDetail : detail; }

    // Collapsed part.
    QWidget *tableBackgroundView = nullptr;
    QWidget *bottomLine = nullptr;
    QWidget *arrow = nullptr;
    URLImageView *bookCover = nullptr;
    URLImageView *bookCoverTwo = nullptr;
    URLImageView *bookCoverThree = nullptr;
    QLabel *bookTitle = nullptr;
    QLabel *author = nullptr;
    QLabel *publisher = nullptr;
    QLabel *dateLastRead = nullptr;
    QLabel *dateDownload = nullptr;
    QLabel *fileSize = nullptr;
    QLabel *readPercent = nullptr;
    QLabel *contentTimeImage = nullptr;
    QLabel *contentTimeLabel = nullptr;
    // Single-book detail.
    QWidget *detailBackgroundView = nullptr;
    DetailControls detail;
    OrvelButton *closeButton = nullptr;
    // Set detail.
    QWidget *setDetailBackgroundView = nullptr;
    QLabel *setDetailSetTitle = nullptr;
    QWidget *setDetailLineView = nullptr;
    EbookPurchaseSetCollectionView *bookPurchaseSetCollectionView = nullptr;
    DetailControls setDetail;
    OrvelButton *setCloseButton = nullptr;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildDetail(QWidget *area, DetailControls &controls, int top);
    // Places the collapsed part and the detail areas for the row's width.
    void layoutForWidth(int width);
    static void layoutDetail(DetailControls &controls, int top, int right);
    // Where a set's volume strip starts in a row of that width.
    static int setStripX(int width);
    void setCellUI();
    void setBookCoverUI();
    void setBookCellInfo();
    void setContentTimeUI();
    void setDetailViewUI();
    void setDetailPeriodUI(const DetailControls &controls, const std::shared_ptr<CoreBookInfo> &book);
    void setDetailViewUIForSetBook(bool opening);
    std::shared_ptr<CoreBookInfo> actedBook() const { return isSetMode_ ? setBookInfo_ : bookInfo_; }

    std::shared_ptr<CoreBookInfo> bookInfo_;
    std::shared_ptr<CoreBookInfo> setBookInfo_;
    QList<std::shared_ptr<CoreBookInfo>> setEbookList_;
    bool isSetMode_ = false;
    MyLibraryListTableCellViewDelegate *delegate_ = nullptr;
    std::function<void(const QString &)> opener_;
};

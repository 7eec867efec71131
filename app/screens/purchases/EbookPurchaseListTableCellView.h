#pragma once

#include "CorePurchaseInfo.h"
#include "DownloadStateCell.h"
#include "EbookPurchaseListTableCellViewDelegate.h"
#include "EbookPurchaseSetCollectionViewItemDelegate.h"
#include "OrvelAccountMagamentAlert.h"
#include "PurchaseLook.h"
#include "WeakDelegate.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DownloadProcess;
class EbookPurchaseSetCollectionView;
class EbookPurchaseSetCollectionViewItem;
class OrvelButton;
class QLabel;
class TarnoGhostButton;
class URLImageView;

// A row of the purchase list: one title or one set, collapsed (80 high) or
// open (310) with the title's pane or the set's pane (a strip of the
// volumes and the chosen volume's details). The row registers itself as
// its record's cell at every configuration, so the download queue shows
// the book's download on it.
class EbookPurchaseListTableCellView : public QWidget,
                                       public DownloadStateCell,
                                       public OrvelAccountMagamentAlertDelegate,
                                       public EbookPurchaseSetCollectionViewItemDelegate {
public:
    static inline const QString Identifier = QStringLiteral("EbookPurchaseListTableCellView");
    static inline const QString NotOnThisPlatformMessage =
        QStringLiteral("MAC 지원 제외 대상 도서입니다. Android, iOS, Windows 단말기 이용 부탁 드립니다.");

    explicit EbookPurchaseListTableCellView(QWidget *parent = nullptr);
    ~EbookPurchaseListTableCellView() override;

    // Configures the row for a record; with `isSelected` the pane is filled.
    void initWithPurchaseInfo(const std::shared_ptr<CorePurchaseInfo> &info, bool isSelected);
    // The same through the row of the list it belongs to (the book club's
    // row fills its own texts and panes).
    virtual void configureRow(const std::shared_ptr<CorePurchaseInfo> &info, bool isSelected)
    {
        initWithPurchaseInfo(info, isSelected);
    }
    void setCellViewUI();
    void setDetailViewUI();
    void setSetDetailViewUI(bool build);

    std::shared_ptr<CorePurchaseInfo> ebookPurchaseInfo() const { return m_info.lock(); }
    std::shared_ptr<CorePurchaseInfo> setEbookPurchaseInfo() const { return m_setEbookPurchaseInfo; }
    bool isSetMode() const { return m_isSetMode; }
    void setDelegate(EbookPurchaseListTableCellViewDelegate *delegate) { m_delegate.set(delegate); }
    EbookPurchaseListTableCellViewDelegate *delegate() const { return m_delegate.get(); }
    // The not-on-this-platform alert; made when first needed.
    OrvelAccountMagamentAlert *alert() const { return m_alert; }

    // Actions.
    virtual void download();
    void bookHide();
    virtual void moveSetTableView();
    virtual void closeDetailView();
    void downloadBook(DownloadProcess &queue, const std::shared_ptr<CorePurchaseInfo> &info);
    void downloadWithUIHandling(DownloadProcess &queue, const std::shared_ptr<CorePurchaseInfo> &info);
    // A volume chosen in the set strip.
    virtual void eBookPurchaseSetCollectionValue(const std::shared_ptr<CorePurchaseInfo> &volume);

    void showNormalStateOfBookOpenBtn();
    void showDrawingModeOfBookOpenBtn();
    void setBookOpenBtnIMG();
    void showNormalStateOfSetBookOpenBtn();
    void showDrawingModeOfSetBookOpenBtn();
    void setSetBookOpenBtnIMG();
    void setAlertViews();

    // DownloadStateCell
    QObject *rowObject() override { return this; }
    void waiting(const std::shared_ptr<CorePurchaseInfo> &info) override;
    void progressed(const std::shared_ptr<CorePurchaseInfo> &info, double progress) override;
    void finished(const std::shared_ptr<CorePurchaseInfo> &info) override;
    void canceled(const std::shared_ptr<CorePurchaseInfo> &info) override;

    // OrvelAccountMagamentAlertDelegate
    void alertButtonReturn(qint64 code) override;
    // EbookPurchaseSetCollectionViewItemDelegate: a click on a volume's cover.
    void EbookPurchaseSetCollectionViewItemOneClick(EbookPurchaseSetCollectionViewItem *item) override;

    // Collapsed row.
    QWidget *tableBackgroundView = nullptr;
    QLabel *arrow = nullptr;
    QWidget *bottomLine = nullptr;
    URLImageView *bookCover = nullptr;
    URLImageView *bookCoverTwo = nullptr;
    URLImageView *bookCoverThree = nullptr;
    QLabel *bookTitle = nullptr;
    QLabel *author = nullptr;
    QLabel *publisher = nullptr;
    QLabel *datePurchased = nullptr;
    QLabel *period = nullptr;
    QLabel *periodEndDate = nullptr;
    QLabel *rentPeriod = nullptr;
    QLabel *rentPeriodImage = nullptr;
    QLabel *fileSize = nullptr;
    TarnoGhostButton *downloadButton = nullptr;
    TarnoGhostButton *listBooktotalButton = nullptr;
    OrvelButton *totalButton = nullptr;
    QLabel *listBooktotalLabel = nullptr;
    // Single-title pane.
    QWidget *detailBackgroundView = nullptr;
    URLImageView *detailBookCover = nullptr;
    QLabel *detailBookTitle = nullptr;
    QLabel *detailAuthorNpublisher = nullptr;
    QLabel *detailDatePurchasedNdateDownload = nullptr;
    QLabel *detailSellerNfileSizeNviewer = nullptr;
    TarnoGhostButton *detailBookOpenButton = nullptr;
    OrvelButton *detailBookHideButton = nullptr;
    OrvelButton *detailCloseButton = nullptr;
    // Set pane.
    QWidget *setDetailBackgroundView = nullptr;
    QWidget *setDetailLineView = nullptr;
    QLabel *setDetailSetTitle = nullptr;
    EbookPurchaseSetCollectionView *bookPurchaseSetCollectionView = nullptr;
    URLImageView *setDetailbookCover = nullptr;
    QLabel *setDetailBookTitle = nullptr;
    QLabel *setDetailAuthorNpublisher = nullptr;
    QLabel *setDetailDatePurchasedNdateDownload = nullptr;
    QLabel *setDetailSellerNfileSizeNviewer = nullptr;
    TarnoGhostButton *setDetailBookOpenButton = nullptr;
    OrvelButton *setDetailBookHideButton = nullptr;
    OrvelButton *setDetailCloseButton = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The columns of the collapsed row at a width.
    virtual PurchaseLook::RowColumns rowColumns(int width) const { return PurchaseLook::purchaseColumns(width); }
    // Whether a record whose file is not on the store's servers reads
    // "preparing".
    virtual bool checksReadiness() const { return true; }
    void setChosenVolume(const std::shared_ptr<CorePurchaseInfo> &volume) { m_setEbookPurchaseInfo = volume; }

    void buildUI();
    // Gives the strip a prototype item with this row as its host, and the
    // record's own volume list as its content.
    void fillSetStrip();
    // The strip's prototype item, of the strip's kind, with this row as host.
    virtual std::unique_ptr<EbookPurchaseSetCollectionViewItem> makeSetStripPrototype();
    // The record a download or hide acts on: the chosen volume of an open
    // set pane, else the row's record.
    std::shared_ptr<CorePurchaseInfo> target() const;
    bool showsRecord(const CorePurchaseInfo &info) const;
    void applyLook(TarnoGhostButton *button, const CorePurchaseInfo &info, bool checkReady);
    void copyLook(TarnoGhostButton *from, TarnoGhostButton *to);

    std::weak_ptr<CorePurchaseInfo> m_info;
    WeakDelegate<EbookPurchaseListTableCellViewDelegate> m_delegate;
    bool m_isSetMode = false;
    std::shared_ptr<CorePurchaseInfo> m_setEbookPurchaseInfo;
    QPointer<OrvelAccountMagamentAlert> m_alert;
};

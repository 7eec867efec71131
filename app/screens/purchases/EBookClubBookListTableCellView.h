#pragma once

#include "CoreBookClubBookInfo.h"
#include "EBookClubBookListTableCellViewDelegate.h"
#include "EBookClubBookSetCollectionViewItemDelegate.h"
#include "EbookPurchaseListTableCellView.h"

class EBookClubBookSetCollectionView;

// A row of the book-club list. Built like the purchase row, with the
// club's dates instead of the purchase texts, no hide button and no
// "preparing" state; the reader chooses and unchooses the title here, and
// only a chosen title can be downloaded. Its alerts are shown by the list
// screen.
class EBookClubBookListTableCellView : public EbookPurchaseListTableCellView,
                                       public EBookClubBookSetCollectionViewItemDelegate {
public:
    static inline const QString Identifier = QStringLiteral("EBookClubBookListTableCellView");

    explicit EBookClubBookListTableCellView(QWidget *parent = nullptr);

    void initWithBookClubBookInfo(const std::shared_ptr<CoreBookClubBookInfo> &info, bool isSelected);
    void configureRow(const std::shared_ptr<CorePurchaseInfo> &info, bool isSelected) override
    {
        initWithBookClubBookInfo(std::static_pointer_cast<CoreBookClubBookInfo>(info), isSelected);
    }
    void reset();
    void detailReset();
    void setDetailReset(bool build);
    void eBookClubBookSetCollectionValue(const std::shared_ptr<CorePurchaseInfo> &volume);
    void selectOrDeSelect();
    static bool doSupporteBook(const CorePurchaseInfo &info);
    void showDontSupportBookAlert();

    void setClubDelegate(EBookClubBookListTableCellViewDelegate *delegate) { m_clubDelegate.set(delegate); }
    EBookClubBookListTableCellViewDelegate *clubDelegate() const { return m_clubDelegate.get(); }

    void download() override;
    void moveSetTableView() override;
    void closeDetailView() override;
    void eBookPurchaseSetCollectionValue(const std::shared_ptr<CorePurchaseInfo> &volume) override;
    // EBookClubBookSetCollectionViewItemDelegate: a click on a volume's cover.
    void EBookClubBookSetCollectionViewItemOneClick(EBookClubBookSetCollectionViewItem *item) override;

    QLabel *dateEBook = nullptr;
    QLabel *dateReg = nullptr;
    TarnoGhostButton *selectedButton = nullptr;
    TarnoGhostButton *deSelectedButton = nullptr;
    // The set strip; the row's strip outlet names the same view.
    EBookClubBookSetCollectionView *bookClubSetCollectionView = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool checksReadiness() const override { return false; }
    PurchaseLook::RowColumns rowColumns(int width) const override { return PurchaseLook::bookClubColumns(width); }
    std::unique_ptr<EbookPurchaseSetCollectionViewItem> makeSetStripPrototype() override;

private:
    void alertFromRow(bool refresh, const QString &message1, const QString &message2, const QString &image);
    QString membershipEnd() const;

    WeakDelegate<EBookClubBookListTableCellViewDelegate> m_clubDelegate;
};

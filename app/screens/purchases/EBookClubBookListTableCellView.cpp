/*
 * Drives a book-club row on top of the purchase row: the base fills the shared parts, then the
 * club's resets overwrite dates, period texts and button visibility. A choose or unchoose click
 * goes to the store account through CoreDataManager, and its answer repaints the row. A download
 * click cancels, opens or queues the title through DownloadProcess. For a set, these clicks act on
 * the volume picked in the strip, while the row stays bound to the set's root record. Alerts and
 * set moves go out through the row's delegate.
 */
#include "EBookClubBookListTableCellView.h"

#include "CoreDataManager.h"
#include "DownloadButtonLook.h"
#include "DownloadProcess.h"
#include "EBookClubBookSetCollectionView.h"
#include "EBookClubBookSetCollectionViewItem.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PurchaseListOrder.h"
#include "PurchaseLook.h"
#include "PurchaseRowTexts.h"
#include "StringFormat.h"
#include "TarnoGhostButton.h"

#include <QLabel>

namespace {

// Gives null when no account is listed under the store id, so callers test the result before using
// it.
std::shared_ptr<CoreUserInfo> storeAccount()
{
    return CoreDataManager::sharedInstance().m_UserList().value(CoreDataManager::StoreAccountId);
}

} // namespace

EBookClubBookListTableCellView::EBookClubBookListTableCellView(QWidget *parent)
    : EbookPurchaseListTableCellView(parent)
{
    setObjectName(Identifier);
    dateEBook = PurchaseLook::label(tableBackgroundView, 12, 0x9DAEBF);
    dateReg = PurchaseLook::label(tableBackgroundView, 12, 0x9DAEBF);
    selectedButton = new TarnoGhostButton(tableBackgroundView);
    selectedButton->setText(Localized::string(QStringLiteral("bookSelect")));
    selectedButton->setTarnoButtonType(2);
    selectedButton->setProgress(0.0);
    deSelectedButton = new TarnoGhostButton(tableBackgroundView);
    deSelectedButton->setText(Localized::string(QStringLiteral("bookDeSelect")));
    deSelectedButton->setTarnoButtonType(1);
    connect(selectedButton, &QAbstractButton::clicked, this, [this] { selectOrDeSelect(); });
    connect(deSelectedButton, &QAbstractButton::clicked, this, [this] { selectOrDeSelect(); });
    // The set strip is of the book-club kind; it takes the purchase
    // strip's place and geometry.
    bookClubSetCollectionView = new EBookClubBookSetCollectionView(setDetailBackgroundView);
    // The geometry is copied before the purchase strip is deleted. The inherited pointer is then
    // aimed at the club's strip, so shared code that uses it does not reach a deleted widget.
    bookClubSetCollectionView->setGeometry(bookPurchaseSetCollectionView->geometry());
    delete bookPurchaseSetCollectionView;
    bookPurchaseSetCollectionView = bookClubSetCollectionView;
    // No purchase texts and no hiding here.
    for (QWidget *view : std::initializer_list<QWidget *>{datePurchased, period, periodEndDate, rentPeriod,
                                                          rentPeriodImage, detailBookHideButton, setDetailBookHideButton})
        view->hide();
}

void EBookClubBookListTableCellView::resizeEvent(QResizeEvent *event)
{
    EbookPurchaseListTableCellView::resizeEvent(event);
    const PurchaseLook::RowColumns c = rowColumns(width());
    dateEBook->setGeometry(c.firstDateX, 30, c.firstDateWidth, 18);
    dateReg->setGeometry(c.secondX, 30, c.secondWidth, 18);
    // Both buttons take the same rectangle, because after a reset only one of them is visible.
    selectedButton->setGeometry(c.selectX, 24, 100, 32);
    deSelectedButton->setGeometry(c.selectX, 24, 100, 32);
}

// Empty when there is no account. The callers check storeAccount() first, so that a period text is
// not built around an account that does not exist.
QString EBookClubBookListTableCellView::membershipEnd() const
{
    const std::shared_ptr<CoreUserInfo> account = storeAccount();
    return account ? account->BookClubEndDate : QString();
}

void EBookClubBookListTableCellView::initWithBookClubBookInfo(const std::shared_ptr<CoreBookClubBookInfo> &info,
                                                              bool isSelected)
{
    // The purchase row's configuration without its panes; the club's own
    // texts and panes follow.
    initWithPurchaseInfo(info, false);
    if (!info)
        return;
    // The collapsed row comes first and the pane after it, as the pane's reset sets the choose
    // buttons again. A set is built with true here; a later pick in its strip refreshes the pane
    // with false.
    reset();
    if (isSelected) {
        if (info->isGroupRoot())
            setDetailReset(true);
        else
            detailReset();
    }
}

void EBookClubBookListTableCellView::reset()
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    if (!info)
        return;
    setCellViewUI();
    // Hidden again after setCellViewUI, not just once in the constructor, so these stay off
    // whatever the shared configuration did to them.
    for (QWidget *view : std::initializer_list<QWidget *>{datePurchased, period, periodEndDate, rentPeriod, rentPeriodImage})
        view->hide();
    // The cast is unchecked. It relies on the record having come in through
    // initWithBookClubBookInfo, which accepts only club records; a plain purchase record here
    // would be undefined behaviour.
    const auto &club = static_cast<const CoreBookClubBookInfo &>(*info);
    dateEBook->setText(PurchaseRowTexts::dayText(club.ebookDate));
    dateReg->setText(PurchaseRowTexts::dayText(club.ebookSelectDate));
    // A record with a rent end of its own keeps the text the shared code set. Otherwise sale type
    // 1 reads as bought and 3 shows the membership's end; other types leave the text alone.
    if (info->rentEndDateStr.isEmpty()) {
        if (info->saleType == 1) {
            detailDatePurchasedNdateDownload->setText(Localized::string(QStringLiteral("buyedBook")));
        } else if (info->saleType == 3 && storeAccount()) {
            detailDatePurchasedNdateDownload->setText(
                StringFormat::format(Localized::string(QStringLiteral("useperiodformat")), membershipEnd()));
        }
    }
    // A title must be chosen before it can be downloaded: an unchosen one keeps its download
    // button disabled and offers only the choose button.
    downloadButton->setEnabled(info->userSelected);
    selectedButton->setVisible(!info->userSelected);
    deSelectedButton->setVisible(info->userSelected);
}

void EBookClubBookListTableCellView::detailReset()
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    if (!info)
        return;
    setDetailViewUI();
    PurchaseRowTexts::setPlainText(detailAuthorNpublisher, PurchaseRowTexts::authorAndPublisher(*info));
    detailDatePurchasedNdateDownload->setText(
        storeAccount() ? StringFormat::format(Localized::string(QStringLiteral("useperiodformat")), membershipEnd())
                       : QString(""));
    // An installed title keeps the look setDetailViewUI gave its button. For the others checkReady
    // is false, so "preparing" cannot appear in this pane.
    if (!PurchaseListOrder::isInstalled(*info))
        DownloadButtonLook::forRecord(*info, false, false).applyTo(detailBookOpenButton);
    detailBookOpenButton->setEnabled(true);
    detailBookHideButton->hide();
    detailBookOpenButton->setVisible(info->userSelected);
    deSelectedButton->setVisible(info->userSelected);
    selectedButton->setVisible(!info->userSelected);
    detailBookOpenButton->setFocus();
}

void EBookClubBookListTableCellView::setDetailReset(bool build)
{
    const std::shared_ptr<CorePurchaseInfo> info = ebookPurchaseInfo();
    if (!info)
        return;
    setSetDetailViewUI(build);
    setDetailBookHideButton->hide();
    // With no volume picked yet, the texts stay as setSetDetailViewUI left them. The period is a
    // bare "~" followed by the end date, not the localised sentence used for single titles.
    if (const std::shared_ptr<CorePurchaseInfo> volume = setEbookPurchaseInfo()) {
        PurchaseRowTexts::setPlainText(setDetailAuthorNpublisher, PurchaseRowTexts::authorAndPublisher(*volume));
        setDetailDatePurchasedNdateDownload->setText(
            storeAccount() ? StringFormat::format(QStringLiteral("~%@"), membershipEnd()) : QString(""));
    }
    setDetailBookOpenButton->setVisible(info->userSelected);
    deSelectedButton->setVisible(info->userSelected);
    selectedButton->setVisible(!info->userSelected);
    setDetailBookOpenButton->setFocus();
}

// This override and the item click below both end in eBookClubBookSetCollectionValue, so a pick
// has the same effect by either way.
void EBookClubBookListTableCellView::eBookPurchaseSetCollectionValue(const std::shared_ptr<CorePurchaseInfo> &volume)
{
    eBookClubBookSetCollectionValue(volume);
}

// The caller owns the prototype. The row names itself as delegate because it implements the item's
// click handler.
std::unique_ptr<EbookPurchaseSetCollectionViewItem> EBookClubBookListTableCellView::makeSetStripPrototype()
{
    auto prototype = std::make_unique<EBookClubBookSetCollectionViewItem>();
    prototype->setDelegate(this);
    return prototype;
}

void EBookClubBookListTableCellView::EBookClubBookSetCollectionViewItemOneClick(EBookClubBookSetCollectionViewItem *item)
{
    if (item)
        eBookClubBookSetCollectionValue(item->bookInfo());
}

void EBookClubBookListTableCellView::eBookClubBookSetCollectionValue(const std::shared_ptr<CorePurchaseInfo> &volume)
{
    if (!volume)
        return;
    // The volume has to be stored before the pane is refreshed, since setDetailReset reads the
    // picked volume back to fill its texts.
    setChosenVolume(volume);
    volume->setCell(this);
    setDetailReset(false);
}

// Row alerts carry the confirm button alone. Without a delegate the message is dropped.
void EBookClubBookListTableCellView::alertFromRow(bool refresh, const QString &message1, const QString &message2,
                                                  const QString &image)
{
    if (EBookClubBookListTableCellViewDelegate *d = clubDelegate())
        d->showAlert(refresh, false, false, true, Localized::string(QStringLiteral("appTitle")), message1, message2,
                     image);
}

void EBookClubBookListTableCellView::selectOrDeSelect()
{
    const std::shared_ptr<CoreUserInfo> account = storeAccount();
    if (!account || !account->isRegistered) {
        alertFromRow(false, QStringLiteral("로그인이 필요합니다."), QString(""), QStringLiteral("popup_icon_question"));
        return;
    }
    const std::shared_ptr<CorePurchaseInfo> record = ebookPurchaseInfo();
    if (!record)
        return;
    const bool set = record->isGroupRoot();
    // For a set the choice applies to the picked volume, not to the root; with none picked the
    // click does nothing.
    const std::shared_ptr<CorePurchaseInfo> target = set ? setEbookPurchaseInfo() : record;
    if (!target)
        return;
    QWidget *pane = set ? setDetailBackgroundView : detailBackgroundView;
    // Remembered before the request, so that the success handler can put the pane back as it was
    // at the click once reset() has run.
    const bool paneHidden = pane->isHidden();
    // A title that is waiting or downloading keeps its choice until that ends; the user is told
    // and no request is sent.
    if (target->cellType == CorePurchaseInfo::Waiting || target->cellType == CorePurchaseInfo::Downloading) {
        alertFromRow(false, QStringLiteral("다운로드 중인 도서는 선택 또는 선택 해제를 하실 수 없습니다."), QString(""),
                     QStringLiteral("popup_icon_question"));
        return;
    }
    // The answer may arrive after the row is gone. The guarded pointer detects that, the shared
    // pointer keeps the record alive, and the raw pane pointer is used only once the row is known
    // to exist.
    QPointer<EBookClubBookListTableCellView> self(this);
    // Asks for the opposite of the present state: a chosen title sends false. The flag is not
    // flipped here; the success handler reads it from the record afterwards.
    CoreDataManager::sharedInstance().SetFlatRateBook(
        account, target->ebookCode, !target->userSelected,
        [self, target, pane, paneHidden, set](const std::shared_ptr<CoreBookClubBookInfo> &) {
            if (!self)
                return;
            self->reset();
            // reset() does not touch the panes' open buttons, so the one that belongs to the
            // visible kind of pane is updated here from the target's own flag.
            TarnoGhostButton *open = set && self->isSetMode() ? self->setDetailBookOpenButton : self->detailBookOpenButton;
            open->setVisible(target->userSelected);
            pane->setVisible(!paneHidden);
        },
        [self](const std::shared_ptr<CoreError> &error) {
            if (!self || !error)
                return;
            // An error without an inner error counts as code 0 and so falls to the default case,
            // which shows the error's own text.
            const int code = error->error() ? error->error()->code() : 0;
            switch (code) {
            case -100:
                self->alertFromRow(true, QStringLiteral("오류가 발생하였습니다."), QStringLiteral("잠시 후에 다시 이용해 주세요."),
                                   QStringLiteral("popup_icon_question"));
                break;
            // The title is already in the state asked for, so this case and the next pass false
            // for refresh, unlike the other failures.
            case -103:
                self->alertFromRow(false, Localized::string(QStringLiteral("bookClubSelectedAlready")), QString(""), QString());
                break;
            case -104:
                self->alertFromRow(false, Localized::string(QStringLiteral("bookClubDeselectedAlready")), QString(""),
                                   QString());
                break;
            default:
                self->alertFromRow(true, error->str(), QString(""), QStringLiteral("popup_icon_question"));
                break;
            }
        });
}

bool EBookClubBookListTableCellView::doSupporteBook(const CorePurchaseInfo &info)
{
    // Only this one contents type is refused; any other value, an empty one included, passes.
    return info.contentsType != QStringLiteral("PDF_EDU");
}

void EBookClubBookListTableCellView::showDontSupportBookAlert()
{
    alertFromRow(false, QStringLiteral("MAC 지원 제외 대상 도서입니다. "),
                 QStringLiteral("Android, iOS, Windows 단말기 이용 부탁 드립니다."), QStringLiteral("popup_icon_question"));
}

// One handler serves cancelling, opening and downloading, tested in that order, so the same button
// can change its meaning with the title's state.
void EBookClubBookListTableCellView::download()
{
    const std::shared_ptr<CorePurchaseInfo> record = ebookPurchaseInfo();
    if (!record)
        return;
    const std::shared_ptr<CorePurchaseInfo> target = record->isGroupRoot() ? setEbookPurchaseInfo() : record;
    DownloadProcess &queue = DownloadProcess::sharedDownloadProcess();
    queue.setKindOfDownloadView(DownloadProcess::BookClubView);
    if (!target)
        return;
    // A busy title is cancelled only if the queue really holds it. Otherwise the click ends here
    // without starting a second download.
    if (target->cellType == CorePurchaseInfo::Downloading || target->cellType == CorePurchaseInfo::Waiting) {
        if (queue.isExist(target))
            queue.cancelBook(target);
        return;
    }
    // Tested before the support check, so a book already in the library opens whatever its
    // contents type.
    if (PurchaseListOrder::isInstalled(*target)) {
        queue.openBook(target);
        return;
    }
    if (!doSupporteBook(*target)) {
        showDontSupportBookAlert();
        return;
    }
    // A mark of "installed" whose book left the library reads as not
    // downloaded; a title the queue holds is not queued again.
    if (target->cellType == CorePurchaseInfo::Installed)
        target->cellType = CorePurchaseInfo::NotDownloaded;
    // After the correction above, a title still being installed, for example, is turned away here.
    if (target->cellType != CorePurchaseInfo::NotDownloaded || queue.isExist(target))
        return;
    const QString waiting = Localized::string(QStringLiteral("waiting"));
    // A set shows its volume's state on the set pane's button. A single title has two buttons, in
    // the row and in its pane, and both must read the same.
    if (isSetMode() && record->isGroupRoot()) {
        setDetailBookOpenButton->setTarnoButtonType(2);
        setDetailBookOpenButton->setText(waiting);
    } else if (record->uniqueId == target->uniqueId) {
        for (TarnoGhostButton *button : {downloadButton, detailBookOpenButton}) {
            button->setTarnoButtonType(2);
            button->setText(waiting);
        }
    }
    // Marked before it is handed over, so that a state the queue sets while accepting the title is
    // not overwritten, and a further click takes the cancel branch.
    target->cellType = CorePurchaseInfo::Waiting;
    queue.addDownload(target);
}

void EBookClubBookListTableCellView::moveSetTableView()
{
    if (EBookClubBookListTableCellViewDelegate *d = clubDelegate())
        if (const std::shared_ptr<CorePurchaseInfo> record = ebookPurchaseInfo())
            d->moveSetTable(record);
}

void EBookClubBookListTableCellView::closeDetailView()
{
    // The row passes -1 and not an index of its own.
    if (EBookClubBookListTableCellViewDelegate *d = clubDelegate())
        d->closeDetailView(-1);
}

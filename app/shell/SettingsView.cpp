/*
 * Shows the settings drop-down, runs its dialogs and drives the import of the reader's own books.
 * An import is a loop: startUserBookAddProcess takes the first entry of reqList,
 * _DoUserBookAddProcess imports or refuses it, endImportStep counts and removes it, and after a
 * pause updateUserBookAddViewUI shows the report and starts the next. An empty list ends the loop
 * in _completedUserBookAddProcess. The hub is hidden but alive meanwhile, and tells its host to
 * remove it once the list, the import panel and the caution alert are all finished.
 */
#include "SettingsView.h"

#include "AlertPanelParts.h"
#include "AlertService.h"
#include "ColorPalette.h"
#include "Dispatch.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OpenPanelService.h"
#include "PanelKeys.h"
#include "SettingMenuButton.h"
#include "UserBookImporter.h"
#include "Utilities.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

namespace {

// Seconds between the end of one file's step and the start of the next. It is shared by all hubs
// and read at the end of each step, so a change counts from the next pause on.
double g_stepInterval = 1.0;

} // namespace

void SettingsView::setImportStepInterval(double seconds)
{
    g_stepInterval = seconds;
}

double SettingsView::importStepInterval()
{
    return g_stepInterval;
}

SettingsView::SettingsView(QWidget *parent)
    : QWidget(parent)
{
    // Lets a style sheet paint the background, which a plain QWidget subclass does not do by
    // itself.
    setAttribute(Qt::WA_StyledBackground, true);
    // Lets the hub take focus by click and by Tab, so that keyPressEvent gets Escape.
    setFocusPolicy(Qt::StrongFocus);
    buildUI();
}

SettingsView::~SettingsView()
{
    // A file still being imported is stopped, as nobody is left to take its answer. The import's
    // callbacks hold a QPointer to the hub and do nothing once it is gone.
    if (m_importing && m_importer)
        m_importer->cancelImport();
    // Deleting a null pointer does nothing, so dialogs never opened or already released need no
    // check.
    delete synchroSettingViewController.data();
    delete savePathChangeViewController.data();
    delete programInfoViewController.data();
    delete userBookAddViewController.data();
}

void SettingsView::buildUI()
{
    backGroudView = new QWidget(this);
    backGroudView->setGeometry(0, 0, 400, 355);
    // One row per entry: where to store the button and its area, and the key of its text. The
    // order of the rows is the order on screen.
    const struct {
        SettingMenuButton **button;
        QWidget **area;
        const char *key;
    } entries[] = {
        {&synchroSettingViewCallButton, &synchroSettingView, "SettingsSynchroEntry"},
        {&savePathChangeViewCallButton, &savePathChangeView, "SettingsSavePathEntry"},
        {&userBookAddViewCallButton, &userBookAddView, "SettingsUserBookAddEntry"},
        {&SNSManagementViewCallButton, &SNSManagementView, "SettingsSNSEntry"},
        {&programInfoViewCallButton, &programInfoView, "SettingsProgramInfoEntry"},
    };
    int y = 20;
    for (const auto &entry : entries) {
        *entry.area = new QWidget(backGroudView);
        (*entry.area)->setGeometry(0, y, 400, 60);
        *entry.button = new SettingMenuButton(*entry.area);
        (*entry.button)->setGeometry(20, 8, 360, 44);
        (*entry.button)->setText(Localized::string(QString::fromLatin1(entry.key)));
        // Each area is 60 high with a gap of 4, so the five start at 20, 84, 148, 212 and 276.
        y += 64;
    }
    // The SNS entry has no behaviour: it is not offered.
    SNSManagementView->hide();
    // The last entry moves from 276 up to 212, closing the gap the hidden one leaves.
    programInfoView->move(0, SNSManagementView->y());

    connect(synchroSettingViewCallButton, &QAbstractButton::clicked, this, [this] { synchroSettingViewCall(); });
    connect(savePathChangeViewCallButton, &QAbstractButton::clicked, this, [this] { savePathChangeViewCall(); });
    connect(userBookAddViewCallButton, &QAbstractButton::clicked, this, [this] { userBookAddViewCall(); });
    connect(SNSManagementViewCallButton, &QAbstractButton::clicked, this, [this] { SNSManagementViewCall(); });
    connect(programInfoViewCallButton, &QAbstractButton::clicked, this, [this] { programInfoViewCall(); });
}

// The constructor does not call this. It needs the buttons and texts from buildUI, and turns each
// visible button's plain text into a white title.
void SettingsView::awakeFromNib()
{
    AlertPanelParts::setFill(backGroudView, colorWithHexValue(0x202933, 1.0));
    for (SettingMenuButton *b : {synchroSettingViewCallButton, savePathChangeViewCallButton,
                                 userBookAddViewCallButton, programInfoViewCallButton})
        b->setAttributedTitle(b->text(), Qt::white);
}

// The top-level window rather than the hub, because the hub hides itself during an import and the
// import panel has to stay visible.
QWidget *SettingsView::contentView()
{
    return window();
}

template <class Dialog>
void SettingsView::runDialog(QPointer<Dialog> &slot)
{
    // At most one dialog of each kind exists: one left from an earlier opening is deleted before
    // the new one takes its slot.
    delete slot.data();
    slot = Dialog::initWithNibName(QString::fromLatin1(Dialog::staticMetaObject.className()), contentView());
    slot->setDelegate(this);
    // show returns only when the run has ended, and closing the dialog sets the slot to null
    // during that time. The run therefore goes through a pointer of its own.
    QPointer<Dialog> running = slot;
    running->show();
}

void SettingsView::synchroSettingViewCall()
{
    runDialog(synchroSettingViewController);
}

void SettingsView::savePathChangeViewCall()
{
    runDialog(savePathChangeViewController);
}

void SettingsView::programInfoViewCall()
{
    runDialog(programInfoViewController);
}

// Answers the close button of the dialogs and of the import panel alike. For the panel, isCancel
// stays set until updateUserBookAddViewUI sees it and empties reqList, so the loop still ends by
// its normal path and resets its state.
void SettingsView::closeButtonReturn()
{
    forceClose();
    if (userBookAddViewController) {
        removeImportPanel();
        isCancel = true;
        // The file in hand stops too; it leaves nothing behind.
        if (m_importing && m_importer)
            m_importer->cancelImport();
    }
}

void SettingsView::tellRefusedFiles()
{
    if (m_refusedFiles.isEmpty())
        return;
    // One alert for the batch, every refused file named with its reason.
    AlertRequest request;
    request.messageText = Localized::string(QStringLiteral("UserBookRefusedTitle"));
    request.informativeText = m_refusedFiles.join(u'\n');
    // Cleared once its text is in the request, so the next batch does not name these files again.
    m_refusedFiles.clear();
    AlertService::shared().beginSheet(request, window(), [](int) {});
}

// Closes the three modal dialogs and returns how many were open. An open import panel is counted
// but left alone: with one dialog and the panel open, one is closed and the answer is 2.
int SettingsView::forceClose()
{
    int closed = 0;
    auto closeDialog = [&closed](auto &slot) {
        if (!slot)
            return;
        slot->close();
        // Deferred, because the call can come from the dialog's own closeButtonPress, which is
        // still running. The slot is set to null at once so that no one uses the dialog in
        // between.
        slot->deleteLater();
        slot = nullptr;
        ++closed;
    };
    closeDialog(synchroSettingViewController);
    closeDialog(savePathChangeViewController);
    closeDialog(programInfoViewController);
    return closed + (userBookAddViewController ? 1 : 0);
}

void SettingsView::alertClose()
{
    // Hidden before the check below, which keeps the hub as long as the alert is showing.
    if (fileWarningAlert)
        fileWarningAlert->hide();
    leaveWhenImportIsOver();
}

void SettingsView::leaveWhenImportIsOver()
{
    // Hidden, the hub still had the host's backdrop up, which took the
    // reader's next click anywhere in the window.
    if (!m_hiddenForImport || userBookAddViewController || !reqList.isEmpty() ||
        (fileWarningAlert && !fileWarningAlert->isHidden()))
        return;
    // Dropped before the host is told, so one import reports the removal once. Both the end of the
    // import and the closing of the alert come here, and whichever is last gets through.
    m_hiddenForImport = false;
    if (SettingsViewDelegate *d = delegate())
        d->SettingsViewRemoved(this);
}

void SettingsView::removeImportPanel()
{
    if (!userBookAddViewController)
        return;
    userBookAddViewController->closeView();
    userBookAddViewController->deleteLater();
    // The deletion is deferred, so the pointer must be cleared by hand: leaveWhenImportIsOver and
    // showImportReport take a non-null pointer as an open panel.
    userBookAddViewController = nullptr;
}

// ---- Import

void SettingsView::userBookAddViewCall()
{
    // A panel that is still there is used again. It stays hidden until the chooser has answered.
    if (!userBookAddViewController) {
        userBookAddViewController = UserBookAddViewController::initWithNibName(
            QStringLiteral("UserBookAddViewController"), contentView());
        userBookAddViewController->setDelegate(this);
    }
    userBookAddViewController->view()->hide();

    OpenPanelRequest request;
    // The chooser is named after the entry that opened it.
    request.title = Localized::string(QStringLiteral("SettingsUserBookAddEntry"));
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.allowsMultipleSelection = true;
    request.allowedFileTypes = {QStringLiteral("epub"), QStringLiteral("pdf"), QStringLiteral("zip"),
                                QStringLiteral("txt")};
    // The answer may arrive after the hub is gone, so both the callback and the block it queues
    // check this pointer.
    QPointer<SettingsView> self(this);
    OpenPanelService::shared().beginSheet(request, window(), [self](const QStringList &chosen) {
        if (!self)
            return;
        if (!chosen.isEmpty()) {
            self->isCancel = false;  // a new import starts; an earlier cancel is over
            // The drop-down has done its part: the import panel shows the
            // import from here. The hub stays behind it to run the import.
            self->hide();
            self->m_hiddenForImport = true;
        }
        if (self->userBookAddViewController) {
            self->userBookAddViewController->view()->show();
            self->userBookAddViewController->view()->raise();
        }
        const QStringList files = chosen;
        // Queued, so the chooser's callback returns before the first file is handled. The count
        // and the list are set together here, and the count stays at the batch's size while the
        // list shrinks.
        Dispatch::main([self, files] {
            if (!self || files.isEmpty())
                return;
            self->reqList = files;
            self->userBookCount = int(files.size());
            // The panel tells what is coming before the first file's step
            // ends, rather than opening with empty counts.
            self->showImportReport(self->importReport(QFileInfo(files.constFirst()).fileName()));
            self->startUserBookAddProcess();
        });
        // Nothing chosen: the panel made for this call goes again, and the block queued above
        // returns at once on the empty list.
        if (chosen.isEmpty()) {
            self->removeImportPanel();
            self->isCancel = true;
        }
    });
}

void SettingsView::startUserBookAddProcess()
{
    // The only way out of the loop, reached after the last file and after a cancel alike.
    if (reqList.isEmpty()) {
        _completedUserBookAddProcess();
        return;
    }
    // A copy: the step removes the entry from the list while it still reads
    // the path.
    const QString filePath = reqList.first();
    _DoUserBookAddProcess(filePath);
}

void SettingsView::_DoUserBookAddProcess(const QString &filePath)
{
    // "BOOK.EPUB" is as much a book as "book.epub".
    const QString extension = QFileInfo(filePath).suffix().toLower();
    // A refusal ends the step just as an import does, so the batch goes on with the next file.
    // endImportStep does not look at the caution flag; a refusal that needs the alert shows it
    // first.
    const auto refuse = [this, &filePath](const char *reasonKey) {
        endImportStep(filePath, {false, Localized::string(QString::fromLatin1(reasonKey)), false});
    };
    // Without an importer this check is skipped, and a file of a supported type is refused further
    // down instead.
    if (m_importer && !m_importer->isImportableFile(filePath)) {
        showFileCautionAlert();
        refuse("UserBookRefusedNotAFile");
        return;
    }
    UserBookImporter::Kind kind;
    if (extension == QLatin1String("epub")) {
        kind = UserBookImporter::Kind::Epub;
    } else if (extension == QLatin1String("pdf")) {
        kind = UserBookImporter::Kind::Pdf;
    } else if (extension == QLatin1String("zip")) {
        kind = UserBookImporter::Kind::Comic;
    } else {
        // Text files can be chosen but are not imported; they get a reason of their own instead of
        // the one for an unknown type.
        if (extension == QLatin1String("txt"))
            _addUserTextFile(filePath);
        refuse(extension == QLatin1String("txt") ? "UserBookRefusedText" : "UserBookRefusedType");
        return;
    }
    if (!m_importer) {
        refuse("UserBookRefusedFailed");
        return;
    }
    // The file is read, checked and unpacked off the GUI thread: the window
    // answers, and the panel's buttons stop the import.
    m_importing = true;
    QPointer<SettingsView> self(this);
    m_importer->importFile(kind, QUrl::fromLocalFile(filePath), [self, filePath](const UserBookImporter::Answer &answer) {
        if (!self)
            return;
        // Cleared before the step ends, so closing the panel during the pause does not try to
        // cancel a file that is already finished.
        self->m_importing = false;
        if (answer.caution)
            self->showFileCautionAlert();
        self->endImportStep(filePath, answer);
    });
}

void SettingsView::endImportStep(const QString &filePath, const UserBookImporter::Answer &answer)
{
    const QString fileName = QFileInfo(filePath).fileName();
    // Only added files move the progress. A file that was not added is listed for the closing
    // alert if it has a reason, and passed over silently if it has none.
    if (answer.added)
        ++progressNum;
    else if (!answer.reason.isEmpty())
        m_refusedFiles.append(fileName + QStringLiteral(": ") + answer.reason);
    // The file in hand is the first entry. The check covers a list that was emptied in the
    // meantime.
    if (!reqList.isEmpty())
        reqList.removeFirst();

    // Built now and copied into the delayed call, so the panel shows the counts as they stood at
    // the end of this step.
    const QVariantMap report = importReport(fileName);
    QPointer<SettingsView> self(this);
    Dispatch::after(g_stepInterval, [self, report] {
        if (self)
            self->updateUserBookAddViewUI(report);
    });
}

QVariantMap SettingsView::importReport(const QString &fileName) const
{
    QVariantMap report;
    // A fraction from 0 to 1 despite its key. Of 4 files with 1 added and 1 refused it is 0.25,
    // since refused files do not count; the zero check avoids a division by zero.
    report.insert(QStringLiteral("progressPercent"), userBookCount > 0 ? double(progressNum) / userBookCount : 0.0);
    report.insert(QStringLiteral("fileName"), fileName);
    report.insert(QStringLiteral("addbookCount"), userBookCount);
    report.insert(QStringLiteral("addingbookCount"), progressNum);
    return report;
}

void SettingsView::showImportReport(const QVariantMap &report)
{
    if (!userBookAddViewController)
        return;
    userBookAddViewController->setAddingBookProgressUI(report.value(QStringLiteral("progressPercent")).toDouble());
    userBookAddViewController->setFileNameStr(report.value(QStringLiteral("fileName")).toString());
    userBookAddViewController->setAddbookCount(report.value(QStringLiteral("addbookCount")).toInt());
    userBookAddViewController->setAddingbookCount(report.value(QStringLiteral("addingbookCount")).toInt());
}

void SettingsView::updateUserBookAddViewUI(const QVariantMap &report)
{
    if (userBookAddViewController)
        userBookAddViewController->startAnimation();
    if (!report.isEmpty()) {
        showImportReport(report);
        // The reader closed the import panel: the rest of the files stay out.
        if (isCancel)
            reqList.clear();
    }
    // Runs after a cancel too: the list is then empty, and the call goes straight to the
    // completion that resets the counters and the flag.
    startUserBookAddProcess();
}

void SettingsView::_completedUserBookAddProcess()
{
    // Comes before the host reloads the shelf and may remove the hub, while the refused names are
    // still at hand.
    tellRefusedFiles();
    reqList.clear();
    userBookCount = 0;
    progressNum = 0;
    isCancel = false;
    removeImportPanel();
    if (SettingsViewDelegate *d = delegate())
        d->reloadBookshelfFromSettings(this);
    // Has to be last: it needs the list empty and the panel gone, and may lead the host to remove
    // the hub. If the caution alert is still showing, alertClose makes this call again later.
    leaveWhenImportIsOver();
}

bool SettingsView::_addUserEpubFile(const QString &filePath)
{
    return m_importer && m_importer->addUserEpubFile(QUrl::fromLocalFile(filePath));
}

bool SettingsView::_addUserPdfFile(const QString &filePath)
{
    return m_importer && m_importer->addUserPdfFile(QUrl::fromLocalFile(filePath));
}

// Unlike the epub and PDF forms, a failure here also brings up the caution alert, and a missing
// importer counts as a failure.
bool SettingsView::_addUserCpubFile(const QString &filePath)
{
    const bool added = m_importer && m_importer->addUserCpubFile(QUrl::fromLocalFile(filePath));
    if (added)
        return true;
    showFileCautionAlert();
    return false;
}

void SettingsView::showFileCautionAlert()
{
    // The alert is made once and then reused, as alertClose only hides it.
    if (fileWarningAlert) {
        fileWarningAlert->show();
        fileWarningAlert->raise();
        return;
    }
    // Placed in the hub's parent, because a child of the hub would be hidden along with it during
    // an import.
    fileWarningAlert =
        OrvelFileCautionAlert::initWithNibName(QStringLiteral("OrvelFileCautionAlert"), parentWidget());
    if (fileWarningAlert) {
        fileWarningAlert->show();
        fileWarningAlert->setDelegate(this);
    }
}

bool SettingsView::_addUserTextFile(const QString &)
{
    return false;
}

// ---- Input

void SettingsView::keyPressEvent(QKeyEvent *event)
{
    // The hub does not hide or delete itself; it tells the host, which decides. Without a delegate
    // the key is taken but nothing happens.
    if (KeyCodes::keyCode(event) == KeyCodes::Escape) {
        if (SettingsViewDelegate *d = delegate())
            d->SettingsViewRemoved(this);
        event->accept();
        return;
    }
    // Tried after Escape; a key that it does not handle either goes on to QWidget.
    if (PanelKeys::pressFocusedButton(this, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SettingsView::focusNextPrevChild(bool next)
{
    // The drop-down's entries take Tab in turn; the library it lies over
    // does not.
    return PanelKeys::focusNextInside(this, next) || QWidget::focusNextPrevChild(next);
}

void SettingsView::mousePressEvent(QMouseEvent *event)
{
    // Only clicks no control takes arrive here (the background, a label):
    // they close the hub the way Escape does, so the host is told and an
    // import in progress keeps the hub.
    event->accept();
    if (SettingsViewDelegate *d = delegate())
        d->SettingsViewRemoved(this);
}

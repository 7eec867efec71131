// The EPUB viewer's bookmarks, highlights and memos: the engine's reports
// kept in the book's records and sent to the store, the memo editor, and the
// annotation list panel with its edit mode and delete questions.
#include "JOVePubViewController.h"

#include "AlertPanelParts.h"
#include "AlertService.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "EpubRecordConversions.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "JOVePubMacView.h"
#include "JOVePubPopupPosition.h"
#include "JOVePubScrapListTableCell.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "StringFormat.h"
#include "ViewerAlert.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextCursor>

#include <algorithm>

namespace {

// Keeps the engine's annotations (m_arrAnnotation), the stored records (scrapListData) and the
// list panel in step, matched by annotation id. Saving a memo, toggling a bookmark or confirming a
// delete just asks the engine to act; its On... reports then change both lists, write through
// CoreDataManager and rebuild the rows. The rows show selectScrapListArray, a filtered and sorted
// list sharing the records of scrapListData, so a row number holds until the next reload. Records
// use type 1 for bookmarks, 2 for highlights and 3 for memos, while the tabs count 0, 1, 2 and use
// 3 for all. buildAnnotationViews must run before the editor or the panel is used.
constexpr int MemoWidth = 320;
constexpr int MemoHeight = 300;
// The editor's dark frame: its sides and its title strip.
constexpr int MemoFrame = 6;
constexpr int MemoHeadHeight = 32;
constexpr int ScrapRowHeight = 150;

// A null book gives false and so goes the way of a store book. Creating and deleting an annotation
// use this test to leave the server sync out for a "user" book; the local save or delete happens
// either way.
bool isOwnFile(const std::shared_ptr<CoreBookInfo> &book)
{
    return book && book->storeId == QLatin1String("user");
}

// Turns a null string into an empty one that is not null. Qt's == treats the two as equal, so the
// change test in replaceScrapData gives the same answer with or without it; the difference shows
// in code that asks isNull(), as OnMemoMenuSelected does.
QString presentText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// ---------------------------------------------------------------- views

void JOVePubViewController::buildAnnotationViews()
{
    // Memo editor: the annotated text above, the memo below, the counter and
    // the two buttons at the foot.
    uMemoPopupBaseView->resize(MemoWidth, MemoHeight);
    uMemoPopupSelectedTextView = new QPlainTextEdit;
    uMemoPopupSelectedTextView->setReadOnly(true);
    uMemoPopupSelectedTextView->setFrameShape(QFrame::NoFrame);
    QPalette textPalette = uMemoPopupSelectedTextView->palette();
    textPalette.setColor(QPalette::Base, Qt::white);
    textPalette.setColor(QPalette::Text, Qt::black);
    uMemoPopupSelectedTextView->setPalette(textPalette);
    // The text view was made without a parent; setWidget hands its ownership to the scroll area,
    // and the resizable setting keeps it as large as the visible area.
    uMemoPopupScrollView->setWidget(uMemoPopupSelectedTextView);
    uMemoPopupScrollView->setWidgetResizable(true);
    uMemoPopupScrollView->setFrameShape(QFrame::NoFrame);
    uMemoPopupMemoTextField->setPalette(textPalette);
    uMemoPopupMemoTextField->setFrameShape(QFrame::NoFrame);
    // Return and Tab type a line break and a tab rather than ending the editing.
    uMemoPopupMemoTextField->setTabChangesFocus(false);
    // White text for the labels that lie on the dark frame. The counter takes this palette here
    // and the title takes it further down, while the two text fields share the black on white one.
    QPalette counterPalette = uMemoPopupTitleLb->palette();
    counterPalette.setColor(QPalette::WindowText, Qt::white);
    uMemoPopupTitleLb->setPalette(counterPalette);
    // A dark frame with a title around the white writing area, so that the
    // editor stands out from a white page.
    uMemoPopupHeadLb = new QLabel(Localized::string(QStringLiteral("memotext")), uMemoPopupBaseView);
    // Plain text keeps Qt from reading a translated title that holds angle brackets as markup.
    uMemoPopupHeadLb->setTextFormat(Qt::PlainText);
    QFont headFont = uMemoPopupHeadLb->font();
    headFont.setPixelSize(14);
    headFont.setBold(true);
    uMemoPopupHeadLb->setFont(headFont);
    uMemoPopupHeadLb->setPalette(counterPalette);
    uMemoPopupHeadLb->setGeometry(MemoFrame + 6, 0, MemoWidth - 2 * MemoFrame - 12, MemoHeadHeight);
    // With a width of 320, a height of 300 and a frame of 6, inner is 308 and innerBottom is 260.
    // The white area spans y 32 to 260; in it the annotated text takes 38 to 118, the line sits at
    // 122 and the memo field takes 127 to 254, leaving 6 pixels below. The counter and buttons at
    // y 265 lie under it on the dark foot.
    const int inner = MemoWidth - 2 * MemoFrame;
    const int innerBottom = MemoHeight - 40;
    uMemoPopupBackgoundView->setGeometry(MemoFrame, MemoHeadHeight, inner, innerBottom - MemoHeadHeight);
    uMemoPopupScrollView->setGeometry(MemoFrame + 8, MemoHeadHeight + 6, inner - 16, 80);
    uMemoPopupLineSeperator->setGeometry(MemoFrame + 8, MemoHeadHeight + 90, inner - 16, 1);
    uMemoPopupMemoTextField->setGeometry(MemoFrame + 8, MemoHeadHeight + 95, inner - 16,
                                         innerBottom - MemoHeadHeight - 101);
    uMemoPopupTitleLb->setGeometry(10, MemoHeight - 35, 120, 30);
    uMemoPopupCancelBtn->setGeometry(MemoWidth - 150, MemoHeight - 35, 65, 30);
    uMemoPopupSaveBtn->setGeometry(MemoWidth - 75, MemoHeight - 35, 65, 30);
    QObject::connect(uMemoPopupSaveBtn, &OrvelButton::clicked, this, &JOVePubViewController::onMemoPopupSave);
    QObject::connect(uMemoPopupCancelBtn, &OrvelButton::clicked, this, &JOVePubViewController::onMemoPopupCancel);
    // Both signals refresh the counter, but just the text handler cuts a text that is too long.
    // Moving the caret changes no text.
    QObject::connect(uMemoPopupMemoTextField, &QPlainTextEdit::textChanged, this,
                     &JOVePubViewController::controlTextDidChange);
    QObject::connect(uMemoPopupMemoTextField, &QPlainTextEdit::cursorPositionChanged, this,
                     &JOVePubViewController::textViewDidChangeSelection);

    // Annotation list: title with the edit button, the four tabs with their
    // markers, the rows, and the edit toolbar at the foot.
    auto *panelLayout = new QVBoxLayout(viewAnnoSet);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    uviewAnnoTitleView->setFixedHeight(40);
    auto *titleLayout = new QHBoxLayout(uviewAnnoTitleView);
    titleLayout->setContentsMargins(10, 7, 10, 7);
    titleLayout->addStretch();
    uAnnoEditButton->setFixedSize(50, 26);
    titleLayout->addWidget(uAnnoEditButton);
    panelLayout->addWidget(uviewAnnoTitleView);

    auto *tabRow = new QWidget(viewAnnoSet);
    auto *tabLayout = new QGridLayout(tabRow);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    // The order must match annoTabFocusViews, since tab i and marker i share column i, and it must
    // match the same list in setSelectedScrapListTabButton, which pairs them by index again.
    const QList<OrvelButton *> tabs{uAnnoAllButton, uAnnoBookmarkButton, uAnnoHighlightButton, uAnnoMemoButton};
    for (int i = 0; i < tabs.size(); ++i) {
        tabs.at(i)->setCheckable(true);
        tabs.at(i)->setFixedHeight(34);
        tabLayout->addWidget(tabs.at(i), 0, i);
        annoTabFocusViews.at(i)->setFixedHeight(3);
        tabLayout->addWidget(annoTabFocusViews.at(i), 1, i);
    }
    panelLayout->addWidget(tabRow);
    // The stretch factor gives the table the height left over by the fixed rows. While the edit
    // toolbar is hidden, the layout gives its 44 pixels to the table as well.
    panelLayout->addWidget(annoTableView, 1);

    uAnnoEditToolBarView->setFixedHeight(44);
    uAnnoDeleteSelectedButton = new OrvelButton(uAnnoEditToolBarView);
    uAnnoDeleteAllButton = new OrvelButton(uAnnoEditToolBarView);
    AlertPanelParts::skinButton(uAnnoDeleteSelectedButton, QStringLiteral("menu_scraplist_button_deleteselect"));
    AlertPanelParts::skinButton(uAnnoDeleteAllButton, QStringLiteral("menu_scraplist_button_deleteall"));
    auto *toolLayout = new QHBoxLayout(uAnnoEditToolBarView);
    toolLayout->setContentsMargins(10, 8, 10, 8);
    uAnnoDeleteSelectedButton->setFixedSize(90, 28);
    uAnnoDeleteAllButton->setFixedSize(90, 28);
    toolLayout->addWidget(uAnnoDeleteSelectedButton);
    toolLayout->addStretch();
    toolLayout->addWidget(uAnnoDeleteAllButton);
    panelLayout->addWidget(uAnnoEditToolBarView);
    uAnnoEditToolBarView->hide();
    uAnnoEditButton->setAttributedTitle(Localized::string(QStringLiteral("edit")), Qt::white);

    annoTableView->setColumnCount(1);
    annoTableView->setShowGrid(false);
    annoTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    annoTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The single column is also the last one, so stretching it makes each row as wide as the
    // panel, and no horizontal scroll bar is needed.
    annoTableView->horizontalHeader()->setStretchLastSection(true);
    annoTableView->verticalHeader()->setDefaultSectionSize(ScrapRowHeight);
    AlertPanelParts::setFill(annoTableView, colorWithHexValue(0x1F2E3E, 1.0));

    QObject::connect(uAnnoButton, &OrvelButton::clicked, this, &JOVePubViewController::onAnnoPress);
    QObject::connect(uBookmarkButton, &OrvelButton::clicked, this, &JOVePubViewController::onBookmark);
    QObject::connect(uAnnoAllButton, &OrvelButton::clicked, this, &JOVePubViewController::onAnnoAll);
    QObject::connect(uAnnoBookmarkButton, &OrvelButton::clicked, this, &JOVePubViewController::onAnnoBookmark);
    QObject::connect(uAnnoHighlightButton, &OrvelButton::clicked, this, &JOVePubViewController::onAnnoHighlight);
    QObject::connect(uAnnoMemoButton, &OrvelButton::clicked, this, &JOVePubViewController::onAnnoMemo);
    QObject::connect(uAnnoEditButton, &OrvelButton::clicked, this, &JOVePubViewController::onAnnoEdit);
    QObject::connect(uAnnoDeleteSelectedButton, &OrvelButton::clicked, this,
                     &JOVePubViewController::onScrapToolbarRemoveItem);
    QObject::connect(uAnnoDeleteAllButton, &OrvelButton::clicked, this,
                     &JOVePubViewController::onScrapToolbarRemoveAllItems);

    uBookmarkImageView->setPixmap(Images::named(QStringLiteral("contents_icon_bookmark"), QSize(30, 45)));
    uBookmarkImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---------------------------------------------------------------- engine reports

JOVePubMacViewDelegate::Operations JOVePubViewController::annotationOperations()
{
    using Op = JOVePubMacViewDelegate::Operation;
    // One entry for each engine callback implemented below, so a handler added or dropped there
    // calls for the same change here.
    return operations({Op::OnBookmarkCreated, Op::OnBookmarkDeleted, Op::OnBookmarkExist, Op::OnAnnotationInfo,
                       Op::OnAnnotationCreated, Op::OnAnnotationDeleted, Op::OnMemoMenuSelected,
                       Op::OnShareFacebookMenuSelected, Op::OnShareTwitterMenuSelected,
                       Op::OnShareEvernoteMenuSelected, Op::OnHighlightChangeMemoMenuSelected,
                       Op::OnMemoViewMenuSelected, Op::OnSelectionNothing});
}

// A null bookmark changes nothing. The list takes a copy of the reported object, so later changes
// the engine makes to its own object do not show up in m_arrAnnotation by themselves; they come in
// through OnAnnotationInfo.
void JOVePubViewController::OnBookmarkCreated(const std::shared_ptr<JOVePubAnnotation> &bookmark)
{
    if (!bookmark)
        return;
    _bookMarkId = bookmark->AnnotationId();
    isBookmark = true;
    createScrapData(*bookmark);
    m_arrAnnotation.append(std::make_shared<JOVePubAnnotation>(*bookmark));
    setBookMarkImg();
    if (!annoTableView->isHidden())
        reloadAnnoTableView();
}

void JOVePubViewController::OnBookmarkDeleted(const QString &deletedId)
{
    // A copy: the id may belong to the annotation erased below.
    const QString annotationId = deletedId;
    const auto entry = std::find_if(m_arrAnnotation.begin(), m_arrAnnotation.end(),
                                    [&](const auto &a) { return a && a->AnnotationId() == annotationId; });
    // The list entry and the record go together, and just for an id found in m_arrAnnotation. An
    // unknown id skips the engine call and the record removal.
    if (entry != m_arrAnnotation.end()) {
        // The engine has dropped the bookmark; this clears its selection and menus.
        if (uePubView)
            uePubView->DeleteAnnotation(annotationId);
        m_arrAnnotation.erase(entry);
        removeScrapData(annotationId);
    }
    // Done even when the id was not in the list, so the mark leaves the page either way. The next
    // onBookmark then creates a bookmark instead of looking for the old id.
    _bookMarkId = QString();
    isBookmark = false;
    setBookMarkImg();
    if (!annoTableView->isHidden())
        reloadAnnoTableView();
}

void JOVePubViewController::OnBookmarkExist(bool exists, const QString &AnnotationId)
{
    if (bottomViewPage != 0)
        bottomViewPage = 0;
    // onBookmark depends on both values: the flag decides between creating and deleting, and the
    // id picks the annotation to delete.
    _bookMarkId = AnnotationId;
    isBookmark = exists;
    setBookMarkImg();
}

void JOVePubViewController::OnAnnotationCreated(bool success, const std::shared_ptr<JOVePubAnnotation> &annotation)
{
    // A failed creation or a missing annotation adds neither a record nor a list entry; the rows
    // are still rebuilt from what is there.
    if (success && annotation) {
        createScrapData(*annotation);
        m_arrAnnotation.append(std::make_shared<JOVePubAnnotation>(*annotation));
    }
    reloadAnnoTableView();
}

void JOVePubViewController::OnAnnotationInfo(const std::shared_ptr<JOVePubAnnotation> &annotation)
{
    if (annotation) {
        // The matching entry is changed in place, so whoever shares it sees the new values. An id
        // without a match adds no entry; replaceScrapData likewise ignores an id it has no record
        // for.
        for (const auto &entry : m_arrAnnotation) {
            if (entry && entry->AnnotationId() == annotation->AnnotationId()) {
                entry->set_pageNo(annotation->_pageNo());
                entry->setPageNo(annotation->pageNo());
                entry->setType(annotation->Type());
                entry->setColor(annotation->Color());
                entry->setDrawType(annotation->drawType());
                entry->setMemo(annotation->Memo());
                break;
            }
        }
        replaceScrapData(*annotation);
    }
    reloadAnnoTableView();
}

void JOVePubViewController::OnAnnotationDeleted(const QString &deletedId)
{
    // A copy: the id may belong to the annotation erased below.
    const QString annotationId = deletedId;
    const auto entry = std::find_if(m_arrAnnotation.begin(), m_arrAnnotation.end(),
                                    [&](const auto &a) { return a && a->AnnotationId() == annotationId; });
    if (entry != m_arrAnnotation.end())
        m_arrAnnotation.erase(entry);
    // Runs whether or not m_arrAnnotation held the id, unlike the bookmark case, where the record
    // goes just with a found entry. removeScrapData returns quietly when no record matches.
    removeScrapData(annotationId);
    reloadAnnoTableView();
}

void JOVePubViewController::OnMemoMenuSelected(const std::shared_ptr<JOVePubPopupPosition> &position,
                                               const QString &text, const QString &color, int drawType)
{
    // Type 0 means a memo on newly selected text. No annotation exists yet, so the draw type and
    // colour are kept here until onMemoPopupSave hands them to CreateAnnotation.
    memoViewerType = 0;
    memoDrawType = drawType;
    memoColor = color;
    // Null and empty differ here: a null text opens no editor, while an empty one opens it with a
    // blank upper field.
    if (!text.isNull())
        showMemoPopup(position, text);
}

void JOVePubViewController::OnHighlightChangeMemoMenuSelected(const QString &annotationId,
                                                              const std::shared_ptr<JOVePubPopupPosition> &pos)
{
    // Type 1 means the memo belongs to an existing annotation. Its text and memo are looked up by
    // this id in showMemoPopup, which is why the text passed below can be null.
    memoViewerType = 1;
    memoSelectedAnnotationId = annotationId;
    showMemoPopup(pos, QString());
}

void JOVePubViewController::OnMemoViewMenuSelected(const QString &annotationId,
                                                   const std::shared_ptr<JOVePubPopupPosition> &pos)
{
    // Viewing a memo opens the same editor as changing one, so the reader can edit and save it
    // from there.
    OnHighlightChangeMemoMenuSelected(annotationId, pos);
}

void JOVePubViewController::OnShareFacebookMenuSelected(const QString &)
{
    showShareNotice();
}

void JOVePubViewController::OnShareTwitterMenuSelected(const QString &)
{
    showShareNotice();
}

void JOVePubViewController::OnShareEvernoteMenuSelected(const QString &)
{
    showShareNotice();
}

void JOVePubViewController::showShareNotice()
{
    // Sharing is not offered: every share item only says so.
    AlertRequest request;
    request.messageText = Localized::string(QStringLiteral("ServicePrepareText"));
    request.buttons = QStringList{Localized::string(QStringLiteral("ok"))};
    AlertService::shared().runModal(request);
}

void JOVePubViewController::OnSelectionNothing()
{
    closeMemoPopup();
}

// ---------------------------------------------------------------- records

void JOVePubViewController::createScrapData(const JOVePubAnnotation &annotation)
{
    const std::shared_ptr<CoreBookAnnotation> record = EpubRecordConversions::createScrapData(
        annotation, bookInfo_ ? bookInfo_->ebookId : QStringLiteral(""), totalPageNo);
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // Stored here first, so that an annotation made while the store cannot
    // be reached is not lost; the store's answer adds its sequence number.
    manager.SaveScrapItem(*record);
    if (!isOwnFile(bookInfo_))
        manager.ScrapItemSyncToServer(bookInfo_, *record, QStringLiteral("C"));
    // The list holds the same object that was handed to the save and the sync, not a second copy.
    scrapListData.append(record);
}

void JOVePubViewController::removeScrapData(const QString &annotationId)
{
    const auto found = std::find_if(scrapListData.begin(), scrapListData.end(),
                                    [&](const auto &r) { return r && r->annotationId == annotationId; });
    if (found == scrapListData.end())
        return;
    // A shared pointer of its own, because removing the record from the lists below would
    // otherwise drop it while it is still in use, and would leave the iterator invalid.
    const std::shared_ptr<CoreBookAnnotation> record = *found;
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // The row goes for every book, so that a deleted annotation cannot come
    // back when the next fetch from the store fails.
    manager.DeleteScrapItem(*record);
    if (!isOwnFile(bookInfo_))
        manager.ScrapItemSyncToServer(bookInfo_, *record, QStringLiteral("D"));
    scrapListData.removeOne(record);
    // A record marked for deletion must leave the marks too, or a later delete of the selection
    // would ask the engine for an annotation that is gone. This also shrinks the list that
    // deleteSelectedAnnoItems started from, so that method walks a copy.
    deleteScrapListArray.removeOne(record);
}

void JOVePubViewController::replaceScrapData(const JOVePubAnnotation &annotation)
{
    const auto found = std::find_if(scrapListData.begin(), scrapListData.end(), [&](const auto &r) {
        return r && r->annotationId == annotation.AnnotationId();
    });
    if (found == scrapListData.end())
        return;
    CoreBookAnnotation &record = **found;
    // The memo text is compared and stored for type 3 alone. A report on a highlight leaves the
    // record's old memo as it was.
    const bool memo = annotation.Type() == 3;
    // Must be worked out before the assignments below, which would make both sides equal. A
    // highlight turned into a memo goes from type 2 to 3 and counts as changed. The sentence is
    // not compared, so a report that differs just there is saved locally but sends no update.
    const bool changed = record.annotationType != annotation.Type() ||
                         record.annotationDrawType != annotation.drawType() ||
                         record.highlightColor != presentText(annotation.Color()) ||
                         (memo && record.memo != presentText(annotation.Memo()));
    record.annotationType = annotation.Type();
    record.annotationDrawType = annotation.drawType();
    record.highlightColor = presentText(annotation.Color());
    if (memo)
        record.memo = presentText(annotation.Memo());
    record.sentence = presentText(annotation.SelectedText());
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    manager.SaveScrapItem(record);
    if (changed)
        manager.ScrapItemSyncToServer(bookInfo_, record, QStringLiteral("U"));
}

// ---------------------------------------------------------------- bookmark of the page

void JOVePubViewController::onBookmark()
{
    if (!uePubView)
        return;
    // This asks the engine and changes no state here. The flag, the id and the mark follow when
    // OnBookmarkCreated or OnBookmarkDeleted comes back.
    if (!isBookmark) {
        uePubView->CreateBookmark();
        return;
    }
    // Deletes after finding the id in the list as a bookmark, type 1. When the id of the page has
    // no such entry, the click does nothing.
    for (const auto &entry : m_arrAnnotation) {
        if (entry && entry->AnnotationId() == _bookMarkId && entry->Type() == 1) {
            uePubView->DeleteBookmark(entry->AnnotationId());
            return;
        }
    }
}

void JOVePubViewController::setBookMarkImg()
{
    uBookmarkImageView->setVisible(isBookmark);
    if (isBookmark) {
        // Hangs from the top edge of the page area, near its right side. The
        // area between the bars, not the engine view's own frame: once a book
        // is loaded the engine lays its pages out over the whole window and
        // frames itself so, and the header would cover a mark at its top.
        const QRect page = engineViewFrame();
        // QRect::right() is the last column inside the rectangle. For a page area starting at 0
        // and 800 wide it is 799, so the mark starts at 719 and ends at 748.
        uBookmarkImageView->setGeometry(page.right() - 80, page.top(), 30, 45);
        // A mark only: it lies over the page but under the bars and takes no
        // clicks, so the buttons near it answer over their whole face.
        uBookmarkImageView->raise();
        // Has to follow raise(): the mark first goes above its siblings and then drops to just
        // below the header. In the other order it would end up over the header. Qt needs both
        // widgets to have the same parent for this.
        uBookmarkImageView->stackUnder(uHeaderView);
    }
}

// ---------------------------------------------------------------- memo editor

QRect JOVePubViewController::memoPopupFrame(JOVePubPopupPosition &position, const QSize &bounds)
{
    // X and Y give the editor's lower left corner, with y growing upwards. In bounds of 800 by
    // 700, the point 600, 500 gives 600 + 320 = 920, past 800, so x becomes 280; 500 + 360 = 860
    // is past 700, so y becomes 200. The height test uses 360, so the editor moves down as soon as
    // fewer than 60 pixels would be left above it.
    int x = position.X();
    int y = position.Y();
    if (x + MemoWidth > bounds.width())
        x -= MemoWidth;
    else if (x < 0)
        x = 0;
    if (y + 360 > bounds.height())
        y -= MemoHeight;
    else if (y < 0)
        y = 0;
    // The result is also written back, so the caller's position object ends up at the moved place.
    position.setX(x);
    position.setY(y);
    return QRect(x, y, MemoWidth, MemoHeight);
}

void JOVePubViewController::showMemoPopup(const std::shared_ptr<JOVePubPopupPosition> &position,
                                          const QString &selectedText)
{
    // Stops the engine from taking input while the editor is open. Each way out, onMemoPopupSave
    // and closeMemoPopup, has to switch it back on.
    if (uePubView)
        uePubView->setPreventInteraction(true);
    uBlockActionBaseAlertView->show();
    uBlockActionBaseAlertView->raise();
    // setParent hides a widget, so show() has to come after it. The parent also serves as the sign
    // that the editor is open: closeMemoPopup tests it, and closing gives the editor back to
    // rootView.
    uMemoPopupBaseView->setParent(uBlockActionBaseAlertView);

    if (memoViewerType == 0) {
        uMemoPopupSelectedTextView->setPlainText(presentText(selectedText));
        uMemoPopupMemoTextField->setPlainText(QStringLiteral(""));
    } else {
        // Both texts stay empty when no annotation has the remembered id, so nothing from an
        // earlier editing session is shown.
        QString text = QStringLiteral("");
        QString memo = QStringLiteral("");
        for (const auto &entry : m_arrAnnotation) {
            if (entry && entry->AnnotationId() == memoSelectedAnnotationId) {
                text = presentText(entry->SelectedText());
                memo = presentText(entry->Memo());
                break;
            }
        }
        uMemoPopupSelectedTextView->setPlainText(text);
        uMemoPopupMemoTextField->setPlainText(memo);
    }

    // The position is bottom-left based in the engine view; the editor lies
    // on the overlay, which covers the viewer.
    JOVePubPopupPosition fallback;
    // A missing position falls back to a default one, since memoPopupFrame writes its result into
    // the object it is given.
    JOVePubPopupPosition &place = position ? *position : fallback;
    const QSize bounds = uePubView ? uePubView->size() : rootView->size();
    const QRect frame = memoPopupFrame(place, bounds);
    QRect qtFrame = FrameGeometry::fromBottomLeft(frame, bounds.height());
    // Until here the frame is relative to the engine view. Adding the view's own offset moves it
    // into the coordinates of the overlay; without this the editor would sit too far up and left
    // whenever the view does not start at the corner.
    if (uePubView)
        qtFrame.translate(uePubView->geometry().topLeft());
    uMemoPopupBaseView->setGeometry(qtFrame);
    uMemoPopupBaseView->show();
    uMemoPopupBaseView->raise();

    uMemoPopupMemoTextField->setFocus();
    QTextCursor cursor = uMemoPopupMemoTextField->textCursor();
    cursor.movePosition(QTextCursor::End);
    uMemoPopupMemoTextField->setTextCursor(cursor);
    // Called directly so that the limit and the counter hold for the text just loaded, without
    // counting on the signals sent while it was set.
    controlTextDidChange();
}

void JOVePubViewController::controlTextDidChange()
{
    const QString text = uMemoPopupMemoTextField->toPlainText();
    // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two.
    if (text.size() > MemoMaxLength) {
        // A paste past the limit keeps its first part, with the caret at the end.
        const QSignalBlocker blocker(uMemoPopupMemoTextField);
        // Setting the text would fire textChanged and enter this method again; the blocker
        // prevents that until the block ends. It also moves the caret to the start, hence the
        // cursor lines below, and clears the undo history, which is a reason to do it just past
        // the limit.
        uMemoPopupMemoTextField->setPlainText(text.left(MemoMaxLength));
        QTextCursor cursor = uMemoPopupMemoTextField->textCursor();
        cursor.movePosition(QTextCursor::End);
        uMemoPopupMemoTextField->setTextCursor(cursor);
    }
    // Reads the field again rather than using the text from above, which may be longer than what
    // was kept.
    uMemoPopupTitleLb->setText(StringFormat::format(Localized::string(QStringLiteral("MemoCharLenTitle")),
                                                    int(uMemoPopupMemoTextField->toPlainText().size()),
                                                    MemoMaxLength));
}

void JOVePubViewController::textViewDidChangeSelection()
{
    // The caret can move before controlTextDidChange has cut a long paste. Leaving the counter
    // alone at that moment keeps it from showing a number above the limit.
    if (uMemoPopupMemoTextField->toPlainText().size() <= MemoMaxLength)
        uMemoPopupTitleLb->setText(StringFormat::format(Localized::string(QStringLiteral("MemoCharLenTitle")),
                                                        int(uMemoPopupMemoTextField->toPlainText().size()),
                                                        MemoMaxLength));
}

void JOVePubViewController::onMemoPopupSave()
{
    uBlockActionBaseAlertView->hide();
    const QString memo = uMemoPopupMemoTextField->toPlainText();
    if (uePubView) {
        // Type 3 is a memo. The first call turns the existing annotation into a memo or replaces
        // its text; the second makes a new one from the selection with the colour and draw type
        // kept by OnMemoMenuSelected. The lists and the records are not touched here but follow
        // from the engine's reports.
        if (memoViewerType == 1)
            uePubView->ChangeAnnotationType(memoSelectedAnnotationId, 3, memo);
        else
            uePubView->CreateAnnotation(3, memoDrawType, memoColor, memo);
        uePubView->setPreventInteraction(false);
    }
    uMemoPopupBaseView->hide();
    uMemoPopupBaseView->setParent(rootView);
}

void JOVePubViewController::onMemoPopupCancel()
{
    closeMemoPopup();
}

void JOVePubViewController::closeMemoPopup()
{
    // This method also runs when no editor is open, for instance from OnSelectionNothing, so the
    // parent is tested first. The overlay is hidden and the engine takes input again in both
    // cases.
    if (uMemoPopupBaseView->parentWidget() == uBlockActionBaseAlertView) {
        uMemoPopupBaseView->hide();
        uMemoPopupBaseView->setParent(rootView);
    }
    uBlockActionBaseAlertView->hide();
    if (uePubView)
        uePubView->setPreventInteraction(false);
}

// ---------------------------------------------------------------- annotation list panel

void JOVePubViewController::onAnnoPress()
{
    // Only one side panel is open at a time.
    closeOtherViews(2);
    // The same button opens and closes the panel.
    if (!viewAnnoSet->isHidden()) {
        closeAnnoSetView();
        return;
    }
    viewAnnoSet->show();
    viewAnnoSet->raise();
    uBlockActionBaseAlertView->show();
    viewAnnoSet->raise();
    // The panel opens on the tab for all annotations, which also ends any edit mode left over,
    // forgets its marks and fills the rows.
    onAnnoAll();
    if (uePubView)
        uePubView->setPreventInteraction(true);
}

void JOVePubViewController::closeAnnoSetView()
{
    hideSidePanel(viewAnnoSet);
    if (uePubView)
        uePubView->setPreventInteraction(false);
}

void JOVePubViewController::onBlockActionAlert()
{
    viewTocSet->hide();
    viewAnnoSet->hide();
    viewSearchSet->hide();
    uBlockActionBaseAlertView->hide();
    // Hiding the layer is not enough: this gives the editor back to rootView and lets the engine
    // take input again.
    onMemoPopupCancel();
}

// Makes the bare part of a layer act like a button and returns true when the event is used up. A
// press and a release both on the free area run the action. A press there released over a child is
// used up without it, and a press on a child released on the free area runs nothing either.
bool JOVePubViewController::blockingLayerEvent(QWidget *layer, QEvent *event, const std::function<void()> &action)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A click the memo editor or an alert on the layer left unhandled
    // reaches the layer too: only the layer's own free area is its button.
    const QPoint at = mouse->position().toPoint();
    // childAt finds visible children, so a hidden editor or alert does not count as covering the
    // layer.
    const bool onLayer = layer->rect().contains(at) && !layer->childAt(at);
    // Other mouse buttons are swallowed on the free area, so they do not reach what lies beneath,
    // but they run no action.
    if (mouse->button() != Qt::LeftButton)
        return onLayer;
    // Qt sends a double click in place of the second press, so it has to arm the layer too;
    // otherwise the second release of a quick pair would not count.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        m_pressedBlockingLayer = onLayer ? layer : nullptr;
        return onLayer;
    }
    const bool taken = m_pressedBlockingLayer == layer;
    const bool clicked = taken && onLayer;
    // Cleared before the action runs, so that an action which hides the layer leaves no stale
    // press behind.
    m_pressedBlockingLayer = nullptr;
    if (clicked)
        action();
    return taken || onLayer;
}

void JOVePubViewController::onBlockAction()
{
    closeSideViews();
}

void JOVePubViewController::onAnnoAll()
{
    setSelectedScrapListTabButton(uAnnoAllButton);
    _selectedScrapType = 3;
    // Choosing the tab button has already rebuilt the rows through setScrapListEditing, but with
    // the type of the previous tab. This reload, after the type is set, brings up the right ones;
    // the other three tabs work the same way.
    reloadAnnoTableView();
}

void JOVePubViewController::onAnnoBookmark()
{
    setSelectedScrapListTabButton(uAnnoBookmarkButton);
    _selectedScrapType = 0;
    reloadAnnoTableView();
}

void JOVePubViewController::onAnnoHighlight()
{
    setSelectedScrapListTabButton(uAnnoHighlightButton);
    _selectedScrapType = 1;
    reloadAnnoTableView();
}

void JOVePubViewController::onAnnoMemo()
{
    setSelectedScrapListTabButton(uAnnoMemoButton);
    _selectedScrapType = 2;
    reloadAnnoTableView();
}

void JOVePubViewController::setSelectedScrapListTabButton(OrvelButton *button)
{
    const QList<OrvelButton *> tabs{uAnnoAllButton, uAnnoBookmarkButton, uAnnoHighlightButton, uAnnoMemoButton};
    for (QWidget *marker : annoTabFocusViews)
        marker->hide();
    for (int i = 0; i < tabs.size(); ++i) {
        const bool chosen = tabs.at(i) == button;
        tabs.at(i)->setChecked(chosen);
        // A widget holds one graphics effect and owns it, so the effect is made on the first call
        // and then reused.
        auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(tabs.at(i)->graphicsEffect());
        if (!opacity) {
            opacity = new QGraphicsOpacityEffect(tabs.at(i));
            tabs.at(i)->setGraphicsEffect(opacity);
        }
        // Unchosen tabs are dimmed, yet still read at 4.5:1 on the dark panel.
        opacity->setOpacity(chosen ? 1.0 : 0.65);
        annoTabFocusViews.at(i)->setVisible(chosen);
    }
    // Editing is offered on the three tabs that show one kind, not on the tab for all. Since this
    // call also leaves edit mode, marks do not carry over from one tab to the next.
    setHiddenScrapListEditing(button == uAnnoAllButton);
}

void JOVePubViewController::setHiddenScrapListEditing(bool hide)
{
    uAnnoEditButton->setHidden(hide);
    // Runs for both values of hide: a newly chosen tab starts outside edit mode even when its edit
    // button is shown.
    setScrapListEditing(false);
    if (hide) {
        uAnnoEditToolBarView->hide();
        uAnnoEditButton->hide();
    }
}

void JOVePubViewController::onAnnoEdit()
{
    setScrapListEditing(!isScrapEditing);
}

void JOVePubViewController::setScrapListEditing(bool editing)
{
    isScrapEditing = editing;
    // Marks belong to one editing session: leaving edit mode (or the tab)
    // forgets them, so that nothing out of sight is deleted later.
    if (!editing)
        deleteScrapListArray.clear();
    uAnnoEditToolBarView->setVisible(editing);
    uAnnoEditButton->setAttributedTitle(Localized::string(editing ? QStringLiteral("complete") : QStringLiteral("edit")),
                                        Qt::white);
    // A row learns its edit mode and its mark when it is built, so the switch becomes visible by
    // building the rows again.
    reloadAnnoTableView();
}

void JOVePubViewController::onScrapToolbarRemoveItem()
{
    showDeleteSelectedItemAlert();
}

void JOVePubViewController::onScrapToolbarRemoveAllItems()
{
    showDeleteAllAlert();
}

void JOVePubViewController::selectScrapData(int type)
{
    selectScrapListArray.clear();
    for (const auto &record : scrapListData) {
        // Null records must stay out, because the sort below reads pagePercent without testing its
        // pointers.
        if (!record)
            continue;
        // Tab numbers are one less than record types: tab 0 shows type 1, tab 1 type 2 and tab 2
        // type 3, while tab 3 lets all types through.
        const bool shown = type == 3 || (type == 0 && record->annotationType == 1) ||
                           (type == 1 && record->annotationType == 2) || (type == 2 && record->annotationType == 3);
        if (shown)
            selectScrapListArray.append(record);
    }
    // Equal places keep the order the records were made in.
    std::stable_sort(selectScrapListArray.begin(), selectScrapListArray.end(),
                     [](const auto &a, const auto &b) { return a->pagePercent < b->pagePercent; });
}

void JOVePubViewController::reloadAnnoTableView()
{
    selectScrapData(_selectedScrapType);
    annoTableView->clearContents();
    annoTableView->setRowCount(int(selectScrapListArray.size()));
    for (int row = 0; row < selectScrapListArray.size(); ++row) {
        annoTableView->setRowHeight(row, ScrapRowHeight);
        // The table takes ownership of the cell and deletes the one it replaces, so a pointer to a
        // cell must not be kept across a reload.
        annoTableView->setCellWidget(row, 0, makeScrapListTableViewCell(row));
    }
}

JOVePubScrapListTableCell *JOVePubViewController::makeScrapListTableViewCell(int row)
{
    auto *cell = new JOVePubScrapListTableCell;
    cell->setObjectName(QStringLiteral("annoTableView"));
    cell->setDelegate(this);
    // The cell reports this number back when clicked. It stays right because the cells are rebuilt
    // whenever the list behind them is refilled.
    cell->setCellIdx(row);
    if (row >= 0 && row < selectScrapListArray.size()) {
        const auto &record = selectScrapListArray.at(row);
        cell->setScrapData(record);
        // The mark is the viewer's, not the row's: a row shows whether its
        // own record is marked.
        cell->setEditMode(isScrapEditing, deleteScrapListArray.contains(record));
    }
    QObject::connect(cell, &JOVePubScrapListTableCell::clicked, this, &JOVePubViewController::annoTableViewClicked);
    return cell;
}

void JOVePubViewController::annoTableViewClicked(int row)
{
    if (row < 0 || row >= selectScrapListArray.size() || !uePubView)
        return;
    annoTableView->selectRow(row);
    // The place to jump to is held by the engine's annotation, not taken from the record, so the
    // row leads to the record, its id and then the entry in m_arrAnnotation. Without a matching
    // entry the row is selected but the page stays.
    const QString id = selectScrapListArray.at(row)->annotationId;
    for (const auto &entry : m_arrAnnotation) {
        if (!entry || entry->AnnotationId() != id)
            continue;
        // The version decides how the place is given: any version but 0 uses the CFI in StartPos,
        // version 0 an XPath with a character offset.
        if (entry->Version() != 0)
            uePubView->MoveToCfi(entry->SpineID().toInt(), entry->StartPos());
        else
            uePubView->MoveToXPath(entry->SpineID().toInt(), entry->StartXPath(), entry->startXPathOffset());
        return;
    }
}

void JOVePubViewController::deleteScrapListItem(const std::shared_ptr<CoreBookAnnotation> &scrapData, int)
{
    // Nothing is deleted yet. The record waits here for the answer: yes passes it to
    // deleteAnnoItem and no clears it.
    bookmarkWillDelete = scrapData;
    showDeleteBookmarkAlert();
}

void JOVePubViewController::checkedScrapListItem(bool checked, const std::shared_ptr<CoreBookAnnotation> &scrapData,
                                                 int)
{
    if (!scrapData)
        return;
    if (checked) {
        // Marking twice keeps a single entry, so one record is not sent to the engine twice.
        if (!deleteScrapListArray.contains(scrapData))
            deleteScrapListArray.append(scrapData);
    } else {
        deleteScrapListArray.removeAll(scrapData);
    }
}

// ---------------------------------------------------------------- delete questions

ViewerAlert *JOVePubViewController::showDeleteAlert(const QString &messageKey)
{
    uBlockActionBaseAlertView->show();
    uBlockActionBaseAlertView->raise();
    ViewerAlert *alert = ViewerAlert::initWithNibName(
        QStringLiteral("ViewerAlert"), rootView, true, true, false, Localized::string(QStringLiteral("appTitle")),
        Localized::string(messageKey), QStringLiteral(""), QStringLiteral("popup_icon_question"));
    alert->setDelegate(static_cast<ViewerAlertDelegate *>(this));
    return alert;
}

void JOVePubViewController::showDeleteBookmarkAlert()
{
    // An earlier question of the same kind is closed first, as its pointer is about to be
    // replaced. answerDeleteAlerts uses that pointer to tell which question was asked; the other
    // two kinds work alike.
    closeDeleteBookmarkAlert();
    deleteBookmarkAlert = showDeleteAlert(QStringLiteral("DeleteBookMark"));
}

void JOVePubViewController::showDeleteSelectedItemAlert()
{
    closeSelectionDeleteAlert();
    selectionDeleteAlert = showDeleteAlert(QStringLiteral("SelectionDelteMessage"));
}

void JOVePubViewController::showDeleteAllAlert()
{
    closeDeleteAllAlert();
    deleteAllAlert = showDeleteAlert(QStringLiteral("AllItemDeleteMessage"));
}

void JOVePubViewController::closeDeleteBookmarkAlert()
{
    removeAlert(deleteBookmarkAlert);
}

void JOVePubViewController::closeSelectionDeleteAlert()
{
    removeAlert(selectionDeleteAlert);
}

void JOVePubViewController::closeDeleteAllAlert()
{
    removeAlert(deleteAllAlert);
}

// Deletes in the engine alone and picks the call by type, bookmarks having their own. The record,
// the stored row and the server copy go when the engine reports the deletion. Without an engine
// view nothing is deleted.
void JOVePubViewController::deleteInEngine(const CoreBookAnnotation &record)
{
    if (!uePubView)
        return;
    if (record.annotationType == 1)
        uePubView->DeleteBookmark(record.annotationId);
    else
        uePubView->DeleteAnyAnnotation(record.annotationId);
}

void JOVePubViewController::deleteAnnoItem()
{
    // The local pointer keeps the record alive through the call, even if the engine's report
    // removes it from the lists meanwhile.
    const std::shared_ptr<CoreBookAnnotation> record = bookmarkWillDelete;
    bookmarkWillDelete = nullptr;
    if (record)
        deleteInEngine(*record);
    reloadAnnoTableView();
}

void JOVePubViewController::deleteSelectedAnnoItems()
{
    // Each reported deletion takes its record out of deleteScrapListArray, so the loop needs a
    // list that does not change under it.
    const QList<std::shared_ptr<CoreBookAnnotation>> marked = deleteScrapListArray;
    for (const auto &record : marked) {
        if (record)
            deleteInEngine(*record);
    }
    deleteScrapListArray.clear();
    reloadAnnoTableView();
}

void JOVePubViewController::deleteAllAnooItems()
{
    // A copy of the shown list: the shown list and the marks stay two lists.
    const QList<std::shared_ptr<CoreBookAnnotation>> shown = selectScrapListArray;
    // Turns the tab into the record type it shows, for example tab 1 into 2. The tab for all gives
    // 0, and the loop then deletes nothing.
    const int wanted = _selectedScrapType == 0 ? 1 : _selectedScrapType == 1 ? 2 : _selectedScrapType == 2 ? 3 : 0;
    for (const auto &record : shown) {
        if (record && wanted != 0 && record->annotationType == wanted)
            deleteInEngine(*record);
    }
    deleteScrapListArray.clear();
    reloadAnnoTableView();
}

bool JOVePubViewController::answerDeleteAlerts(bool yes)
{
    bool answered = false;
    // The three questions are tested one after another, not as alternatives, so one answer settles
    // whichever are open. Answering no to the selection question keeps the marks, and the reader
    // can change them and ask again. The result is false when none of the three was open.
    if (deleteBookmarkAlert) {
        if (yes)
            deleteAnnoItem();
        else
            bookmarkWillDelete = nullptr;
        closeDeleteBookmarkAlert();
        answered = true;
    }
    if (selectionDeleteAlert) {
        if (yes)
            deleteSelectedAnnoItems();
        closeSelectionDeleteAlert();
        answered = true;
    }
    if (deleteAllAlert) {
        if (yes)
            deleteAllAnooItems();
        closeDeleteAllAlert();
        answered = true;
    }
    return answered;
}

void JOVePubViewController::alertButtonReturn(int index)
{
    // Button 0 means yes, 1 the other choice and 2 a plain confirmation; any other index is
    // ignored.
    switch (index) {
    case 0:
        alertYesButtonReturn();
        break;
    case 1:
        alertOtherReturn();
        break;
    case 2:
        alertConfirmReturn();
        break;
    default:
        break;
    }
}

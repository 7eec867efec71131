// What the reader sees of the EPUB viewer's bars and panels: texts legible
// on what lies behind them, controls named and not covered.
#include "EpubViewerTestSupport.h"

#include "ColorContrast.h"
#include "CoreDefaultInfo.h"
#include "JOVePubBookContentsTableCell.h"
#include "JOVePubConfig.h"
#include "JOVePubPopupPosition.h"
#include "JOVePubScrapListTableCell.h"
#include "OrvelButton.h"
#include "ScrollerLook.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QListView>
#include <QTableWidget>

namespace {

// Reads the colour from the palette, not from painted pixels, so it says what the widget is told
// to use for its text.
QColor textOf(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

// The Window colour of a child widget is normally painted only when autoFillBackground is on. A
// check that relies on this value for what the reader sees needs that flag as well.
QColor backgroundOf(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

// Gives each test an opened viewer with its configuration and font set up. The tests then call the
// viewer's handlers directly, in place of the engine or the pointer, and read its widgets.
class EpubViewerScreenTest : public EpubViewerTest {
protected:
    void SetUp() override
    {
        EpubViewerTest::SetUp();
        openViewer();
        // These calls need the viewer that openViewer() has just provided. Tests change
        // viewer->m_Config afterwards, so their values are not overwritten by this set-up.
        viewer->initConfig();
        viewer->initGlobalConfig();
        viewer->initFont();
    }
    void TearDown() override
    {
        // The setting is held by the manager's application info, not by the viewer, and the last
        // row of the visibility test leaves it at 2. It goes back to 0 before the base class tears
        // down.
        manager().m_AppInfo()->epubShowInfoType = 0;
        EpubViewerTest::TearDown();
    }
    QList<QLabel *> infoLabels() const
    {
        // The texts only; the area widget behind them is left out because it supplies the
        // background that they are measured against.
        return {viewer->ubottomBookpageLeftLb, viewer->ubottomBookpageRightLb, viewer->ubottomBookTitleLb,
                viewer->ubottomBookContentLb, viewer->ubottomBookOnePageInfo};
    }
};

TEST_F(EpubViewerScreenTest, BookInformationReadsOnThePageInEveryTheme)
{
    // The five themes of the settings panel, and a book whose own colours
    // are navy text with no background.
    struct Case {
        // Hex digits without a leading '#'. An empty string stands for a book or theme that sets
        // no colour of its own.
        const char *back;
        const char *text;
    };
    const Case cases[] = {{"", ""},           {"FFFFFF", "000000"}, {"000000", "FFFFFF"},
                          {"E3B98F", "964B00"}, {"808080", "000000"}, {"", "0A1018"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.back) + "/" + c.text);
        viewer->m_Config->setBackColor(QString::fromLatin1(c.back));
        viewer->m_Config->setFontColor(QString::fromLatin1(c.text));
        // Opening and closing the settings panel comes between setting the colours and reading the
        // widgets, so the colours are checked after the viewer has gone through both steps.
        viewer->showConfigView();
        viewer->closeConfigView();
        const QColor back = backgroundOf(viewer->ubottomBookInfoView);
        // Without this flag the palette colour compared below could be right while the area itself
        // stayed unpainted.
        EXPECT_TRUE(viewer->ubottomBookInfoView->autoFillBackground());
        // *c.back is the first character, which is the terminating zero for an empty string. So ""
        // expects white, and "E3B98F" expects #E3B98F.
        const QColor expected = *c.back ? QColor(QStringLiteral("#") + QLatin1String(c.back)) : QColor(Qt::white);
        EXPECT_EQ(back, expected);
        // Only the contrast is required here, not the configured text colour, so the viewer may
        // use another colour where the theme's own is too faint.
        for (QLabel *label : infoLabels())
            EXPECT_GE(ColorContrast::ratio(textOf(label), back), ColorContrast::LegibleRatio) << label->text().toStdString();
    }
    // A theme whose text reads keeps its own colour.
    viewer->m_Config->setBackColor(QStringLiteral("000000"));
    viewer->m_Config->setFontColor(QStringLiteral("FFFFFF"));
    viewer->showConfigView();
    viewer->closeConfigView();
    // An exact comparison, unlike the ratio in the loop. It catches a viewer that replaces the
    // text colour even when there is no need to.
    EXPECT_EQ(textOf(viewer->ubottomBookTitleLb), QColor(Qt::white));
}

TEST_F(EpubViewerScreenTest, BookInformationShowsAsTheSettingAsksWithoutThePointer)
{
    // The bar with the slider is hidden (no pointer over it); the
    // information follows the viewer setting alone.
    struct Case {
        // As the rows show, 0 gives all the information, 1 drops chapter and author on a double
        // page, and 2 hides everything.
        int infoType;
        bool twoPages;
        // One flag for each widget in the parts list below, matched by index, so both lists must
        // keep the same order.
        QList<bool> shown; // area, left, right, chapter, author, one-line
    };
    // The one-line label and the four separate labels exclude each other: a double page uses the
    // separate ones, a single page only the one line. For a single page, types 0 and 1 therefore
    // look the same.
    const Case cases[] = {
        {0, true, {true, true, true, true, true, false}},   {1, true, {true, true, true, false, false, false}},
        {2, true, {false, false, false, false, false, false}}, {0, false, {true, false, false, false, false, true}},
        {1, false, {true, false, false, false, false, true}},  {2, false, {false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.infoType) + (c.twoPages ? " two pages" : " one page"));
        manager().m_AppInfo()->epubShowInfoType = c.infoType;
        // The page calculation is reported as started and finished before the page change arrives,
        // and the visibility is read only after the last of these calls.
        viewer->OnPageCalStart();
        viewer->OnPageCalEnd(1, 120);
        // The handler that is called stands for the layout: two page numbers for a double page,
        // one for a single page.
        if (c.twoPages)
            viewer->OnDualPageChanged(4, 5, 120);
        else
            viewer->OnPageChanged(4, 120);
        // A precondition of the test: if the slider bar were showing, the results below would not
        // prove that the information appears without it.
        ASSERT_TRUE(viewer->uBottomView->isHidden());
        // The order must match the flags in Case::shown.
        const QList<QWidget *> parts{viewer->ubottomBookInfoView, viewer->ubottomBookpageLeftLb,
                                     viewer->ubottomBookpageRightLb, viewer->ubottomBookTitleLb,
                                     viewer->ubottomBookContentLb, viewer->ubottomBookOnePageInfo};
        for (int i = 0; i < parts.size(); ++i)
            EXPECT_EQ(parts.at(i)->isVisible(), c.shown.at(i)) << "part " << i;
        // The area lies in the strip below the page, and its texts inside the window.
        if (c.shown.at(0)) {
            const QRect strip = viewer->ubottomBookInfoView->geometry();
            EXPECT_TRUE(viewer->rootView->rect().contains(strip));
            // QRect::bottom() is y + height - 1. A page at y 0 with height 700 has its bottom at
            // 699, so a strip that starts at 700 passes.
            EXPECT_GE(strip.top(), viewer->uePubView->geometry().bottom());
        }
    }
}

TEST_F(EpubViewerScreenTest, SettingsRowsSayWhatTheySet)
{
    viewer->showConfigView();
    const QList<QLabel *> &labels = viewer->settingsRowLabels;
    // Stops the test on a different count, because the loop further down uses the same index for
    // labels and rows.
    ASSERT_EQ(labels.size(), 10) << "font, size, weight, theme, line spacing, paragraph spacing, two margins, "
                                    "alignment, indent";
    // Collects the distinct texts. Two rows with the same wording would leave 9 entries for 10
    // labels and fail the size comparison after the loop.
    QSet<QString> texts;
    for (QLabel *label : labels) {
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_NE(label->text(), label->objectName()) << "a localized text, not its key";
        texts.insert(label->text());
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(viewer->configMenuView->rect().contains(label->geometry()));
        EXPECT_GE(ColorContrast::ratio(textOf(label), backgroundOf(viewer->configMenuView)),
                  ColorContrast::LegibleRatio);
    }
    EXPECT_EQ(texts.size(), labels.size());

    // Each label stands just above its row, and no control covers another.
    const QList<QList<QWidget *>> rows{
        {viewer->uFontListPopupBtn},
        {viewer->uFontSizeDownBtn, viewer->uFontSizeUpBtn},
        {viewer->uFontWeightOriginalBtn, viewer->uFontWeightNormalBtn, viewer->uFontWeightBoldBtn},
        {viewer->uBGThemeIdxBtn.begin(), viewer->uBGThemeIdxBtn.end()},
        {viewer->uLineSpacingDownBtn, viewer->uLineSpacingUpBtn},
        {viewer->uParagraphSpacingIdxBtn.begin(), viewer->uParagraphSpacingIdxBtn.end()},
        {viewer->uTopBottomSpacingIdxBtn.begin(), viewer->uTopBottomSpacingIdxBtn.end()},
        {viewer->uLeftRightSpacingIdxBtn.begin(), viewer->uLeftRightSpacingIdxBtn.end()},
        {viewer->uParagraphAlignIdxBtn.begin(), viewer->uParagraphAlignIdxBtn.end()},
        {viewer->uParagraphIndentIdxBtn.begin(), viewer->uParagraphIndentIdxBtn.end()},
    };
    // Holds the rectangles of all labels and controls passed so far. Each control is compared with
    // it before being added, since a rectangle always intersects itself.
    QList<QRect> taken;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(labels.at(i)->text().toStdString());
        // The label goes in before its controls, so a control that lies over its own label fails
        // too.
        taken.append(labels.at(i)->geometry());
        for (QWidget *control : rows.at(i)) {
            EXPECT_GE(control->y(), labels.at(i)->geometry().bottom());
            // Together with the line above, this ties the controls to their label. A label at y
            // 100 with height 20 has its bottom at 119, so controls may start from 119 to 125.
            EXPECT_LE(control->y() - labels.at(i)->geometry().bottom(), 6);
            for (const QRect &other : taken)
                EXPECT_FALSE(other.intersects(control->geometry()));
            taken.append(control->geometry());
            // The cast leaves out controls that are not an OrvelButton, and the button that opens
            // the font list is exempt by name.
            if (auto *button = qobject_cast<OrvelButton *>(control); button && button != viewer->uFontListPopupBtn) {
                EXPECT_FALSE(button->toolTip().isEmpty()) << "each choice names what it does";
            }
        }
    }
}

// The tooltip and the accessible name must be the same text, so a screen reader announces what the
// pointer shows. The image name goes into the failure message because a button without a tooltip
// has no other readable label there.
TEST_F(EpubViewerScreenTest, ToolbarButtonsAreNamed)
{
    for (OrvelButton *button : {viewer->uCloseButton, viewer->uTwoPageViewButton, viewer->uOnePageViewButton,
                                viewer->uTocButton, viewer->uAnnoButton, viewer->uConfigButton, viewer->uSearchButton,
                                viewer->uBookmarkButton, viewer->uScreenButton, viewer->uShowToolbarBtn,
                                viewer->leftArrowButton, viewer->rightArrowButton}) {
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->normalImageName().toStdString();
        EXPECT_EQ(button->accessibleName(), button->toolTip());
    }
}

TEST_F(EpubViewerScreenTest, PanelTitlesAndContentsRowsAreLegible)
{
    for (QWidget *titleView : {viewer->uviewTocTitleView, viewer->uviewAnnoTitleView, viewer->uviewSearchTitleView,
                               viewer->uviewSettingsTitleView}) {
        // The title is found by its object name, so each of the four title views must hold a
        // QLabel called panelTitle. The assertion stops the test before a missing one is
        // dereferenced.
        auto *title = titleView->findChild<QLabel *>(QStringLiteral("panelTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(title->text().isEmpty());
        EXPECT_GE(ColorContrast::ratio(textOf(title), backgroundOf(titleView)), ColorContrast::LegibleRatio);
    }
    // The contents rows: plain, deeper and current entries on the list's
    // own background and on its chosen row.
    const QPalette list = viewer->tocTableView->palette();
    // Base is the colour behind the rows. It must equal the panel's own background, so that the
    // list doesn't stand out as a separate box.
    EXPECT_EQ(list.color(QPalette::Base), backgroundOf(viewer->viewTocSet));
    // The cell is never put into the list. It only supplies the text colour, which is measured
    // against the list's palette.
    JOVePubBookContentsTableCell cell(QRect(0, 0, 300, 40));
    for (int depth : {0, 1}) {
        for (bool current : {false, true}) {
            // The same cell is filled again for each combination, so its colour must follow the
            // new values and not keep the previous ones. Two depths, two states and two
            // backgrounds make eight ratios.
            cell.setBookContentsTableItem({{"depth", depth}, {"text", "Chapter"}, {"page", 3}}, current, 0);
            for (QPalette::ColorRole behind : {QPalette::Base, QPalette::Highlight})
                EXPECT_GE(ColorContrast::ratio(cell.contentTextColor(), list.color(behind)), ColorContrast::LegibleRatio)
                    << "depth " << depth << " current " << current << " role " << behind;
        }
    }
}

// The side panels are dark: a long list scrolls with a dark groove and a
// handle that stands out, never the platform's pale bar.
TEST_F(EpubViewerScreenTest, PanelListsScrollWithTheViewersDarkScrollBar)
{
    const struct {
        const char *name;
        // The common base class is enough, since only the vertical scroll bar is needed, and it
        // lets different kinds of list share one table.
        QAbstractScrollArea *list;
    } cases[] = {{"contents", viewer->tocTableView},
                 {"annotations", viewer->annoTableView},
                 {"search results", static_cast<QAbstractScrollArea *>(viewer->searchTableView)},
                 {"fonts", viewer->uFontListTableView}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows enough to scroll, whatever the panel's height.
        if (auto *table = qobject_cast<QTableWidget *>(c.list)) {
            // Only a QTableWidget can be given rows this way. For other lists the cast gives null,
            // and they rely on the range set below.
            table->setColumnCount(1);
            table->setRowCount(200);
        }
        QScrollBar *bar = c.list->verticalScrollBar();
        // Set by hand after the rows, so every bar is judged with the same proportions. The
        // handle's share of the groove is 600 / (6000 + 600), about one eleventh, which leaves
        // plenty of groove to measure beside it.
        bar->setRange(0, 6000);
        bar->setPageStep(600);
        const ScrollerLook look = scrollerLook(bar);
        EXPECT_LT(look.grooveLightness, 0.3);
        EXPECT_GE(look.handleContrast, 3.0) << "the handle shows against the groove";
    }
}

TEST_F(EpubViewerScreenTest, BookmarkRibbonLeavesTheToolbarButtonsAnswering)
{
    // As after the start: no alert or panel blocks the window.
    viewer->uBlockActionBaseAlertView->hide();
    viewer->uBlockActionBaseView->hide();
    // The flag is set directly, and setBookMarkImg() then brings the ribbon in line with it.
    viewer->isBookmark = true;
    viewer->setBookMarkImg();
    ASSERT_TRUE(viewer->uBookmarkImageView->isVisible());
    // With this attribute mouse events pass through the ribbon to what lies beneath. childAt(),
    // used below, skips such widgets too, so it can find a button under the ribbon.
    EXPECT_TRUE(viewer->uBookmarkImageView->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (OrvelButton *button : {viewer->uConfigButton, viewer->uSearchButton, viewer->uScreenButton,
                                viewer->uAnnoButton, viewer->uTocButton, viewer->uBookmarkButton}) {
        // The centre and a point 3 pixels from the right edge, so a button that is covered only at
        // its side is noticed as well. For a button of 40 by 40 the second point is (37, 20).
        for (QPoint at : {button->rect().center(), QPoint(button->width() - 3, button->height() / 2)}) {
            // childAt() expects coordinates of rootView, so the point is translated from the
            // button's own.
            const QPoint inRoot = button->mapTo(viewer->rootView, at);
            EXPECT_EQ(viewer->rootView->childAt(inRoot), button) << button->toolTip().toStdString();
        }
    }
}

// The mark of a bookmarked page shows on the page, whatever frame the engine
// gives itself: once a book is laid out it spans the whole window, header
// included. It stays below the header at both window sizes, hangs from the
// top once the header hides, and nothing shown lies over it.
TEST_F(EpubViewerScreenTest, BookmarkRibbonShowsOnThePageWhereverTheEngineFramesItself)
{
    // These two views are hidden first, as they could otherwise be reported as lying over the
    // mark.
    viewer->uBlockActionBaseAlertView->hide();
    viewer->uBlockActionBaseView->hide();
    QWidget *mark = viewer->uBookmarkImageView;
    // Names the first visible widget that overlaps the mark from above, or gives an empty string.
    // Later siblings in children() are stacked higher, so the scan starts just after the mark.
    // This needs the mark to be a direct child of rootView: otherwise indexOf() gives -1 and the
    // scan starts with the first child.
    const auto coveredBy = [&]() -> std::string {
        const QObjectList siblings = viewer->rootView->children();
        for (qsizetype i = siblings.indexOf(mark) + 1; i < siblings.size(); ++i) {
            // children() can also hold objects that are not widgets. The cast gives null for them,
            // which is tested before any use.
            auto *above = qobject_cast<QWidget *>(siblings.at(i));
            // The hover strips are clear: they only watch the pointer.
            if (above == viewer->leftArrowBaseView || above == viewer->rightArrowBaseView
                || above == viewer->bottomTrackingView || above == viewer->headerTrackingView)
                continue;
            if (above && above->isVisible() && above->geometry().intersects(mark->geometry()))
                return above == viewer->uHeaderView ? "the header" : above->metaObject()->className();
        }
        return {};
    };
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        viewer->view()->resize(size);
        // The viewer adapts to the new size first. The engine's frame is set after that, so this
        // call can't undo the full-window geometry that the test is about.
        viewer->checkFullScreen();
        // As the engine frames itself when it lays the book out.
        viewer->uePubView->setGeometry(0, 0, size.width(), size.height());
        // Comes after the frame is set, so the mark is shown while the engine view already reaches
        // under the header.
        viewer->OnBookmarkExist(true, QStringLiteral("bm-1"));
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        ASSERT_TRUE(mark->isVisible()) << at;
        EXPECT_TRUE(viewer->rootView->rect().contains(mark->geometry())) << at;
        // bottom() + 1 is the first pixel row below the header: with a header at y 0 and 60 high,
        // the mark must start at 60 or lower.
        EXPECT_GE(mark->y(), viewer->uHeaderView->geometry().bottom() + 1) << "under the header, " << at;
        EXPECT_EQ(coveredBy(), "") << at;

        // The full-screen toolbar button hides the header: the mark comes up
        // to the top; it shows the header again: the mark goes back under it.
        viewer->onBtnShowToolbar();
        // Confirms that the call really hid the header. Without this, the position check below
        // would be judging the wrong state.
        ASSERT_TRUE(viewer->uHeaderView->isHidden()) << at;
        EXPECT_EQ(mark->y(), 0) << at;
        viewer->onBtnShowToolbar();
        ASSERT_FALSE(viewer->uHeaderView->isHidden()) << at;
        EXPECT_GE(mark->y(), viewer->uHeaderView->geometry().bottom() + 1) << "header back, " << at;
        EXPECT_EQ(coveredBy(), "") << at;

        // Clears the mark, so the next window size starts without it and has to show it anew.
        viewer->OnBookmarkExist(false, QString());
        EXPECT_FALSE(mark->isVisible()) << at;
    }
}

// The memo editor over a white page: a dark frame on every side and a
// titled strip at its top set the white writing area apart from the page.
TEST_F(EpubViewerScreenTest, MemoEditorIsFramedAndTitledOverAWhitePage)
{
    auto position = std::make_shared<JOVePubPopupPosition>();
    position->setX(200);
    position->setY(200);
    viewer->OnMemoMenuSelected(position, QStringLiteral("April is the cruellest month"), QStringLiteral("#ffd700"), 0);
    QWidget *editor = viewer->uMemoPopupBaseView;
    ASSERT_TRUE(editor->isVisible());
    // The checks below look at the rendered editor, so they judge the frame as drawn and not as
    // set in a palette.
    const QImage shot = editor->grab().toImage();
    // The background assumed for the title's contrast near the end. The edge checks use the
    // grabbed pixels instead.
    const QColor frame(0x0E, 0x13, 0x1B);
    // Takes widget coordinates and scales them to the image, which is larger on a high-density
    // screen. With an editor 300 wide and an image of 600, x 298 reads pixel 596. Multiplying
    // before dividing keeps the integer result exact enough for a thin frame.
    const auto dark = [&](int x, int y) {
        return ColorContrast::ratio(shot.pixelColor(x * shot.width() / editor->width(),
                                                    y * shot.height() / editor->height()), Qt::white) >= 7.0;
    };
    const int w = editor->width(), h = editor->height();
    // Each side is sampled at three places, one pixel in from the edge, so a frame that is missing
    // along part of a side can be noticed.
    for (int y : {h / 3, h / 2, 2 * h / 3}) {
        EXPECT_TRUE(dark(1, y)) << "left edge at " << y;
        EXPECT_TRUE(dark(w - 2, y)) << "right edge at " << y;
    }
    for (int x : {w / 4, w / 2, 3 * w / 4}) {
        EXPECT_TRUE(dark(x, 1)) << "top edge at " << x;
        EXPECT_TRUE(dark(x, h - 2)) << "bottom edge at " << x;
    }
    QLabel *title = nullptr;
    // The title is recognised by its place: a visible label with text whose y within its parent is
    // below 40. If several match, the last one found is used.
    for (QLabel *label : editor->findChildren<QLabel *>())
        if (label->isVisible() && label->y() < 40 && !label->text().isEmpty())
            title = label;
    ASSERT_NE(title, nullptr) << "the editor has no title";
    EXPECT_GE(ColorContrast::ratio(textOf(title), frame), ColorContrast::LegibleRatio);
    // The whole title must fit its label, since a QLabel cuts off a single line that is too wide.
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    viewer->onMemoPopupCancel();
}

// The cards of the annotation list follow the list's width, whatever the
// window: the same margin on both sides, the place in the book whole inside
// its band, the annotated text inside the white area, in and out of edit mode.
TEST_F(EpubViewerScreenTest, AnnotationCardsFollowTheirListsWidth)
{
    viewer->totalPageNo = 100;
    // More cards than the panel holds: the scroll bar takes its share of the width.
    for (int i = 0; i < 8; ++i)
        viewer->OnBookmarkCreated(engineAnnotation(QStringLiteral("bm-%1").arg(i), 1, QString(), 100 - i));
    viewer->onAnnoPress();
    // Gives a widget's rectangle in the coordinates of the list's viewport. The parts of a card
    // can have different parents, so their own geometry() values can't be compared with each other
    // or with the list's width.
    const auto inList = [this](QWidget *w) {
        return QRect(w->mapTo(viewer->annoTableView->viewport(), QPoint(0, 0)), w->size());
    };
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        viewer->view()->resize(size);
        for (bool editing : {false, true}) {
            // Called in both rounds, so the plain and the edit round start from the same step, and
            // edit mode is entered only after it.
            viewer->onAnnoBookmark();
            if (editing)
                viewer->onAnnoEdit();
            // Lets pending resize and layout events run; the geometry read below could otherwise
            // still belong to the previous size or mode.
            QCoreApplication::processEvents();
            // The viewport's width excludes a scroll bar that takes up space, so the margins are
            // measured in the area left for the cards.
            const int listWidth = viewer->annoTableView->viewport()->width();
            ASSERT_GT(viewer->annoTableView->rowCount(), 0);
            for (int row = 0; row < 2; ++row) {
                auto *cell = qobject_cast<JOVePubScrapListTableCell *>(viewer->annoTableView->cellWidget(row, 0));
                ASSERT_NE(cell, nullptr);
                const QRect band = inList(cell->scrapListItemHeaderBGView);
                const QRect white = inList(cell->scrapListItemContentsBGView);
                const QString at = QStringLiteral("%1x%2 edit %3 row %4 list %5")
                                       .arg(size.width()).arg(size.height()).arg(editing).arg(row).arg(listWidth);
                // Needed beside the next check, because two margins of zero would be equal as
                // well.
                EXPECT_GT(band.left(), 0) << at.toStdString();
                // QRect::right() is left + width - 1, hence the extra 1. In a list 300 wide, a
                // band at 10 with width 280 ends at 289, and 300 - 1 - 289 = 10 matches the left
                // margin.
                EXPECT_EQ(band.left(), listWidth - 1 - band.right()) << "margins, " << at.toStdString();
                EXPECT_EQ(white.left(), band.left()) << at.toStdString();
                EXPECT_EQ(white.right(), band.right()) << at.toStdString();
                const QRect percent = inList(cell->pagePercentText);
                EXPECT_TRUE(band.contains(percent)) << "percentage, " << at.toStdString();
                // Measures "100%" and not the row's own text, so the label is wide enough for the
                // longest percentage whatever this row shows.
                EXPECT_LE(cell->pagePercentText->fontMetrics().horizontalAdvance(QStringLiteral("100%")),
                          percent.width()) << at.toStdString();
                // The list type is spelled out so that pointers to different widget classes all
                // convert to QWidget *; a plain braced list can't deduce one common type.
                for (QWidget *inside : std::initializer_list<QWidget *>{cell->removeItemBtn, cell->scrapListTypeImgView})
                    EXPECT_TRUE(band.contains(inList(inside))) << at.toStdString();
                for (QWidget *inside : std::initializer_list<QWidget *>{cell->contentTextView, cell->scrapListDateText,
                                                                        cell->scrapListTimeText, cell->scrapListTimeImgView,
                                                                        cell->scrapListDateImgView})
                    EXPECT_TRUE(white.contains(inList(inside))) << at.toStdString();
            }
        }
    }
}

// Works on a cell alone, without a viewer or a list, so the labels are measured at the size the
// cell gives them by itself.
TEST(EpubScrapListRowTexts, FullDateTimeAndPercentageFit)
{
    JOVePubScrapListTableCell cell;
    auto record = std::make_shared<CoreBookAnnotation>(QStringLiteral("E-1"), QStringLiteral("a"), 2);
    // Three digits and a full date with time make the texts long, so shorter values have room too.
    record->pagePercent = 100;
    record->modifiedTime = QStringLiteral("2026-12-28 23:48:09");
    record->sentence = QStringLiteral("short");
    ASSERT_TRUE(cell.setScrapData(record));
    for (QLabel *label : {cell.scrapListDateText, cell.scrapListTimeText, cell.pagePercentText}) {
        // contentsRect() leaves out the label's frame and margins, so this is the room that the
        // text really has.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().height(), label->height()) << label->text().toStdString();
    }
}

TEST(EpubScrapListRowTexts, LongTextIsCutToTheRowAndTheRowDoesNotScroll)
{
    JOVePubScrapListTableCell cell;
    auto record = std::make_shared<CoreBookAnnotation>(QStringLiteral("E-1"), QStringLiteral("a"), 2);
    QString longText;
    // Builds 410 characters, "word0 " to "word59 ": ten words of 6 and fifty of 7, each with its
    // space.
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    record->sentence = longText;
    ASSERT_TRUE(cell.setScrapData(record));
    // With no scroll bar to show the rest, text that doesn't fit has to be cut, which the next
    // check looks for.
    EXPECT_EQ(cell.contentTextView->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QString shown = cell.contentTextView->toPlainText();
    // 0x2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Only the first 20 characters are compared, because the cut text may contain line breaks
    // further on that the original doesn't have.
    EXPECT_TRUE(longText.startsWith(shown.left(20)));
    EXPECT_EQ(cell.contentTextView->toolTip(), longText) << "the whole text stays at hand";

    // Fitting: whole when it fits, else the lines that fit, the last one cut.
    QFont font;
    // A size in pixels doesn't depend on the screen's resolution, so the width of 200 means the
    // same on every display.
    font.setPixelSize(12);
    // The distance from one text line to the next. Passing it once allows one line, and passing it
    // twice allows two.
    const int line = QFontMetrics(font).lineSpacing();
    EXPECT_EQ(JOVePubScrapListTableCell::fittedText(QStringLiteral("a few words"), font, 200, line), QStringLiteral("a few words"));
    const QString two = JOVePubScrapListTableCell::fittedText(longText, font, 200, 2 * line);
    // Two lines are separated by exactly one line break, so this proves that the height is used up
    // but not exceeded.
    EXPECT_EQ(two.count(QLatin1Char('\n')), 1);
    // Each line is measured by itself, which includes the last one with its ellipsis.
    for (const QString &part : two.split(QLatin1Char('\n')))
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(part), 200);
}

} // namespace

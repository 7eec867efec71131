/*
 * Drives the settings panel of the EPUB viewer through its own handlers and checks what the reader
 * sees, what the configurations hold and what is stored. The usual path is: showConfigView opens
 * the panel, the on... handlers change the current choice, and closeConfigView raises the apply
 * question when something differs. The answer has to be queued in alerts.answers before the panel
 * is closed, because closing is what asks, and each question asked is recorded in alerts.shown. A
 * "yes" goes either to the book's configuration or to the global one, depending on the flag that
 * setApplyGlobal sets. Other tests look at the drawing, the layers that block clicks and the order
 * of keyboard focus.
 */
#include "EpubViewerTestSupport.h"

#include "ColorContrast.h"
#include "ColorPalette.h"
#include "CoreBookConfig.h"
#include "CoreDefaultInfo.h"
#include "Font.h"
#include "FontListPopUpTableCell.h"
#include "Images.h"
#include "JOVURLProtocol.h"
#include "JOVePubConfig.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PictureContrast.h"
#include "ReaderFontFile.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <optional>

namespace {

class EpubReadingSettingsTest : public EpubViewerTest {
protected:
    // Gives each test a newly opened book. openViewer has to come before the three init calls,
    // which go through viewer. A test that opens the book a second time has to repeat these init
    // calls itself.
    void SetUp() override
    {
        EpubViewerTest::SetUp();
        openViewer();
        viewer->initConfig();
        viewer->initGlobalConfig();
        viewer->initFont();
    }
    // Chooses which configuration a "yes" changes: the global one when on, the book's own when
    // off. Set it before closing the panel, since that is where the answer takes effect.
    void setApplyGlobal(bool on) { manager().m_AppInfo()->isEpubApplyGlobalConfig = on; }
    // The key is the book's uniqueId for its own settings, or "EPUB" for the global ones. The
    // callers dereference the result without a check, so a record must exist under the key.
    std::shared_ptr<CoreBookConfig> storedConfig(const QString &key) { return manager().LoadBookConfig(key); }
    // Compares the values field by field and exactly, also those with a fraction, because a
    // configuration that nobody changed must come back identical and not merely close. A field
    // added to CoreBookConfig has to be added here too, or the tests that rely on this will not
    // notice when it changes.
    static bool sameValues(const CoreBookConfig &a, const CoreBookConfig &b)
    {
        return a.fontFamily == b.fontFamily && a.fontPath == b.fontPath && a.fontColor == b.fontColor &&
               a.backColor == b.backColor && a.fontWeight == b.fontWeight && a.fontSize == b.fontSize &&
               a.lineHeight == b.lineHeight && a.paragraphMargin == b.paragraphMargin &&
               a.topBottomMargin == b.topBottomMargin && a.leftRightMargin == b.leftRightMargin &&
               a.textAlign == b.textAlign && a.paragraphIndent == b.paragraphIndent && a.keepStyle == b.keepStyle;
    }
    // Answers the apply question with "yes" (the second button).
    void answerYes() { alerts.answers = {AlertService::FirstButtonReturn + 1}; }
};

TEST_F(EpubReadingSettingsTest, FontSizeStepsStayWithinTheirBounds)
{
    viewer->showConfigView();
    EXPECT_EQ(viewer->uFontSizePercentText->text(), QStringLiteral("100%"));
    struct Case {
        const char *name;
        const char *start;
        bool up;
        int steps;
        const char *end;
    };
    // One step is 5 points, so six steps down from 100% land exactly on 70% (100 - 6 * 5). That
    // case reaches the limit without trying to pass it; the first two start on a limit and push
    // against it.
    const Case cases[] = {
        {"maximumStays", "200%", true, 1, "200%"},
        {"minimumStays", "70%", false, 1, "70%"},
        {"hundredToMinimumInSixSteps", "100%", false, 6, "70%"},
        {"oneStepUp", "100%", true, 1, "105%"},
    };
    for (const Case &c : cases) {
        // The label is the stepper's state: a step starts from the percentage shown, so writing
        // the text is enough to set the starting point.
        viewer->uFontSizePercentText->setText(QString::fromLatin1(c.start));
        for (int i = 0; i < c.steps; ++i)
            viewer->setFontSize(c.up);
        EXPECT_EQ(viewer->uFontSizePercentText->text(), QString::fromLatin1(c.end)) << c.name;
        // Line spacing has the same limits and the same step as the font size, so the same table
        // serves both.
        viewer->uLineSpacingPercentText->setText(QString::fromLatin1(c.start));
        for (int i = 0; i < c.steps; ++i)
            viewer->setLineHeight(c.up);
        EXPECT_EQ(viewer->uLineSpacingPercentText->text(), QString::fromLatin1(c.end)) << c.name;
    }
    // The last case leaves both labels at 105%. They go back to 100% before the panel closes, so
    // that the steps taken here do not count as a change of the reader's.
    viewer->uFontSizePercentText->setText(QStringLiteral("100%"));
    viewer->uLineSpacingPercentText->setText(QStringLiteral("100%"));
    viewer->closeConfigView();
}

TEST_F(EpubReadingSettingsTest, OpeningAndClosingWithoutAChangeAsksNothing)
{
    // Both records are read before the panel opens, so the comparison at the end covers the
    // opening as well as the closing.
    const auto bookBefore = storedConfig(reading->uniqueId);
    const auto globalBefore = storedConfig(QStringLiteral("EPUB"));
    // onConfig is a toggle: this call opens the panel and the next one closes it. The page takes
    // no interaction in between.
    viewer->onConfig();
    EXPECT_FALSE(viewer->configMenuView->isHidden());
    EXPECT_TRUE(viewer->uePubView->preventInteraction());
    viewer->onConfig();
    EXPECT_TRUE(viewer->configMenuView->isHidden());
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_TRUE(sameValues(*storedConfig(reading->uniqueId), *bookBefore));
    EXPECT_TRUE(sameValues(*storedConfig(QStringLiteral("EPUB")), *globalBefore));
}

TEST_F(EpubReadingSettingsTest, AClickBesideThePanelClosesEverySidePanel)
{
    viewer->onConfig();
    QWidget *layer = viewer->uBlockActionBaseView;
    ASSERT_FALSE(layer->isHidden());
    // The place is searched for, not fixed, so the test does not depend on where the panel lies.
    // The grid has steps of 40 pixels and leaves out 80 at the top and bottom. childAt returns the
    // topmost child at a point, so a match means that nothing covers the layer there. The point is
    // then mapped into the layer's coordinates, which mouseClick expects, and the first match ends
    // both loops.
    std::optional<QPoint> beside;
    for (int y = 80; y < viewer->view()->height() - 80 && !beside; y += 40)
        for (int x = 40; x < viewer->view()->width() && !beside; x += 40)
            if (viewer->view()->childAt(x, y) == layer)
                beside = layer->mapFrom(viewer->view(), QPoint(x, y));
    ASSERT_TRUE(beside) << "the layer covers the page beside the panel";

    // The right button comes first, while the panel is still open; after the left click there
    // would be no open panel left to prove that the right one is ignored.
    QTest::mouseClick(layer, Qt::RightButton, {}, *beside);
    EXPECT_FALSE(viewer->configMenuView->isHidden()) << "only the main button clicks";
    QTest::mouseClick(layer, Qt::LeftButton, {}, *beside);
    EXPECT_TRUE(viewer->configMenuView->isHidden());
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
    EXPECT_TRUE(alerts.shown.isEmpty()) << "nothing changed, nothing asked";
}

// Escape closes the panel and every layer that came with it: the first
// click afterwards reaches the tool bar (the back button) instead of a
// leftover layer that only takes itself away.
TEST_F(EpubReadingSettingsTest, EscapeClosesThePanelAndLeavesTheToolBarClickable)
{
    // The opening of a book leaves both layers down.
    viewer->uBlockActionBaseView->hide();
    viewer->uBlockActionBaseAlertView->hide();
    viewer->onConfig();
    ASSERT_FALSE(viewer->configMenuView->isHidden());
    // The event is handed straight to keyDown, so the result does not depend on which widget has
    // the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    viewer->keyDown(&escape);
    EXPECT_TRUE(viewer->configMenuView->isHidden());
    EXPECT_TRUE(viewer->uBlockActionBaseView->isHidden());
    EXPECT_TRUE(viewer->uBlockActionBaseAlertView->isHidden());
    QWidget *back = viewer->uCloseButton;
    // childAt wants the view's coordinates, hence the mapping of the button's centre. A layer left
    // visible above the button would be returned in its place.
    const QPoint middle = back->mapTo(viewer->view(), back->rect().center());
    EXPECT_EQ(viewer->view()->childAt(middle), back) << "something lies over the back button";
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
}

TEST_F(EpubReadingSettingsTest, ThemesSetBothColours)
{
    viewer->showConfigView();
    viewer->onBGTheme(viewer->uBGThemeIdxBtn[3]);
    EXPECT_EQ(viewer->selectedBackColor, QStringLiteral("E3B98F"));
    EXPECT_EQ(viewer->selectedFontColor, QStringLiteral("964B00"));
    // The check mark and the picture have to change together. The pictures are numbered from one,
    // so the button at index 3 uses number 04.
    EXPECT_TRUE(viewer->uBGThemeIdxBtn[3]->isChecked());
    EXPECT_EQ(viewer->uBGThemeIdxBtn[3]->normalImageName(), QStringLiteral("viewermenu_button_fontbackground04_select"));
    // A row holds one choice: picking the first theme must also clear the button picked before and
    // give it back its normal picture.
    viewer->onBGTheme(viewer->uBGThemeIdxBtn[0]);
    EXPECT_EQ(viewer->selectedBackColor, QStringLiteral(""));
    EXPECT_EQ(viewer->selectedFontColor, QStringLiteral(""));
    EXPECT_FALSE(viewer->uBGThemeIdxBtn[3]->isChecked());
    EXPECT_EQ(viewer->uBGThemeIdxBtn[3]->normalImageName(), QStringLiteral("viewermenu_button_fontbackground04_normal"));
    // A button of another row changes nothing here.
    viewer->setBGTheme(viewer->uParagraphAlignIdxBtn[0]);
    EXPECT_EQ(viewer->selectedBackColor, QStringLiteral(""));
}

// What each choice of the panel shows (its label or its drawing) reads on
// its tile, whether the choice is chosen, pointed at or not: on the blue of
// a chosen tile white stays under 4.5 : 1. Drawn at twice the size, so that
// the lines have pixels of their full colour.
TEST_F(EpubReadingSettingsTest, EveryChoiceReadsOnItsTileInEveryState)
{
    // Collects the three weights and the six rows of five, 33 buttons in all. With three pictures
    // for each button, 99 tiles are measured.
    QList<OrvelButton *> buttons{viewer->uFontWeightOriginalBtn, viewer->uFontWeightNormalBtn,
                                 viewer->uFontWeightBoldBtn};
    for (const auto *row : {&viewer->uBGThemeIdxBtn, &viewer->uParagraphSpacingIdxBtn,
                            &viewer->uTopBottomSpacingIdxBtn, &viewer->uLeftRightSpacingIdxBtn,
                            &viewer->uParagraphAlignIdxBtn, &viewer->uParagraphIndentIdxBtn})
        buttons.append(QList<OrvelButton *>(row->begin(), row->end()));
    // as_const keeps the loop from detaching the list, which would copy it for nothing.
    for (const OrvelButton *button : std::as_const(buttons)) {
        ASSERT_TRUE(button);
        for (const QString &name :
             {button->normalImageName(), button->pressedImageName(), button->focusedImageName()}) {
            const QImage tile = Images::named(name, QSize(80, 60)).toImage();
            // A name without a picture has to stop the test here, since the contrast of an empty
            // image says nothing about legibility.
            ASSERT_FALSE(tile.isNull()) << name.toStdString();
            EXPECT_GE(pictureContrast(tile), ColorContrast::LegibleRatio) << name.toStdString();
        }
    }
}

TEST_F(EpubReadingSettingsTest, ChosenButtonsAreStoredAndShownAgain)
{
    setApplyGlobal(false);
    viewer->showConfigView();
    viewer->onParagraphSpacing(viewer->uParagraphSpacingIdxBtn[2]);
    viewer->onParagraphAlign(viewer->uParagraphAlignIdxBtn[1]);
    // The answer must be waiting before closeConfigView runs.
    answerYes();
    viewer->closeConfigView();
    ASSERT_EQ(alerts.shown.size(), 1);
    // This order, "no" and then "yes", is what answerYes relies on when it answers with
    // FirstButtonReturn + 1.
    EXPECT_EQ(alerts.shown.first().buttons,
              (QStringList{Localized::string(QStringLiteral("no")), Localized::string(QStringLiteral("yes"))}));
    // The position of a button is not the stored value: the third paragraph spacing stands for
    // 0.5, the second alignment for 3 and the first alignment for 4. The values are checked both
    // in the configuration in use and in the stored record.
    EXPECT_FLOAT_EQ(viewer->m_Config->ParagraphMargin(), 0.5f);
    EXPECT_EQ(viewer->m_Config->TextAlign(), 3);
    const auto stored = storedConfig(reading->uniqueId);
    EXPECT_FLOAT_EQ(stored->paragraphMargin, 0.5f);
    EXPECT_EQ(stored->textAlign, 3);

    // Opening again tests the way back, from stored value to checked button. The other alignment
    // chosen next differs from the stored one, so closing asks a second time and needs its own
    // answer.
    viewer->showConfigView();
    EXPECT_TRUE(viewer->uParagraphSpacingIdxBtn[2]->isChecked());
    EXPECT_FALSE(viewer->uParagraphSpacingIdxBtn[0]->isChecked());
    EXPECT_TRUE(viewer->uParagraphAlignIdxBtn[1]->isChecked());
    viewer->onParagraphAlign(viewer->uParagraphAlignIdxBtn[0]);
    answerYes();
    viewer->closeConfigView();
    EXPECT_EQ(viewer->m_Config->TextAlign(), 4);
}

// Every choice of the panel, applied and stored, is what the panel shows
// when the book is opened again: opening and closing it then asks nothing
// and stores the same values. Stored line spacings are not exact in binary
// (1.05 is 1.0499999...), so the shown percentage must not be cut short.
TEST_F(EpubReadingSettingsTest, AppliedChoicesAreShownAndKeptAfterReopening)
{
    setApplyGlobal(false);
    struct Case {
        int lineSteps;
        size_t button;
    };
    // The line spacing ends at 105%, 115% and 135%. If the percentage were cut short, a stored
    // 1.0499999 would show as 104%, and closing the untouched panel would then find a difference.
    // The button indexes take each row to its second, third and last choice.
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{7, 4}}) {
        SCOPED_TRACE(c.lineSteps);
        viewer->showConfigView();
        // The pass before has stored its own spacing, so each case starts again from 100%. The
        // font size is not put back: it grows by one step in each pass, so there is always
        // something to apply.
        viewer->uLineSpacingPercentText->setText(QStringLiteral("100%"));
        for (int i = 0; i < c.lineSteps; ++i)
            viewer->onLineSpacingUp();
        viewer->onFontSizeUp();
        viewer->onFontWeight(viewer->uFontWeightBoldBtn);
        viewer->onBGTheme(viewer->uBGThemeIdxBtn[c.button]);
        viewer->onParagraphSpacing(viewer->uParagraphSpacingIdxBtn[c.button]);
        viewer->onTopBottomSpacing(viewer->uTopBottomSpacingIdxBtn[c.button]);
        viewer->onLeftRightSpacing(viewer->uLeftRightSpacingIdxBtn[c.button]);
        viewer->onParagraphAlign(viewer->uParagraphAlignIdxBtn[c.button]);
        viewer->onParagraphIndent(viewer->uParagraphIndentIdxBtn[c.button]);
        const QString chosenSpacing = viewer->uLineSpacingPercentText->text();
        answerYes();
        viewer->closeConfigView();
        const auto stored = storedConfig(reading->uniqueId);

        // The book opened again in a new viewer, its panel opened and closed untouched.
        openViewer();
        // The new viewer needs the same calls as in SetUp before its panel can be opened.
        viewer->initConfig();
        viewer->initGlobalConfig();
        viewer->initFont();
        // The question answered earlier in this pass is still recorded, so the list is emptied to
        // count only what the untouched panel asks.
        alerts.shown.clear();
        viewer->showConfigView();
        EXPECT_EQ(viewer->uLineSpacingPercentText->text(), chosenSpacing);
        viewer->closeConfigView();
        EXPECT_TRUE(alerts.shown.isEmpty()) << "nothing was changed";
        EXPECT_TRUE(sameValues(*storedConfig(reading->uniqueId), *stored));
    }
}

TEST_F(EpubReadingSettingsTest, YesChangesOnlyTheSettingsInForce)
{
    struct Case {
        const char *name;
        bool global;
    };
    for (const Case &c : {Case{"global", true}, Case{"book", false}}) {
        setApplyGlobal(c.global);
        // Both start with the book's style kept, because a "yes" turns that off. Only then does
        // the value tell the configuration that was changed from the one left alone.
        viewer->m_Config->setKeepBookStyle(true);
        viewer->m_GlobalConfig->setKeepBookStyle(true);
        // Copies are taken in each pass, since the second one starts with a global configuration
        // that the first has already changed.
        const auto bookBefore = viewer->m_Config->copy();
        const auto globalBefore = viewer->m_GlobalConfig->copy();
        const bool twoPages = viewer->m_TwoPage;
        viewer->showConfigView();
        viewer->onFontSizeUp();
        viewer->onLeftRightSpacing(viewer->uLeftRightSpacingIdxBtn[4]);
        answerYes();
        viewer->closeConfigView();
        // These refer to the viewer's own members and are bound after the panel has closed, so
        // they show what is in force then.
        const auto &changed = c.global ? viewer->m_GlobalConfig : viewer->m_Config;
        const auto &kept = c.global ? viewer->m_Config : viewer->m_GlobalConfig;
        const auto &keptBefore = c.global ? bookBefore : globalBefore;
        // One step of the font size adds 5, and the last side margin stands for 5.0. The other
        // configuration must still match its copy from before the panel opened.
        EXPECT_EQ(changed->FontSize(), (c.global ? globalBefore : bookBefore)->FontSize() + 5) << c.name;
        EXPECT_FLOAT_EQ(changed->LeftRightMargin(), 5.0f) << c.name;
        EXPECT_FALSE(changed->KeepBookStyle()) << c.name;
        EXPECT_EQ(changed->UseGlobalConfig(), c.global) << c.name;
        EXPECT_EQ(kept->FontSize(), keptBefore->FontSize()) << c.name;
        EXPECT_FLOAT_EQ(kept->LeftRightMargin(), keptBefore->LeftRightMargin()) << c.name;
        EXPECT_TRUE(kept->KeepBookStyle()) << c.name;
        EXPECT_EQ(viewer->m_TwoPage, twoPages) << c.name;
        EXPECT_TRUE(viewer->configMenuView->isHidden()) << c.name;
    }
}

TEST_F(EpubReadingSettingsTest, NoKeepsTheSettingsInForce)
{
    setApplyGlobal(false);
    const int before = viewer->m_Config->FontSize();
    viewer->showConfigView();
    viewer->onFontSizeDown();
    // "No" is the first button, so its answer has no offset.
    alerts.answers = {AlertService::FirstButtonReturn};
    viewer->closeConfigView();
    EXPECT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(viewer->m_Config->FontSize(), before);
}

// While the preview shows a page in the new settings the footer's page
// numbers (those of the layout in force) are out of sight; they come back
// as they were when the panel closes, whatever the answer.
TEST_F(EpubReadingSettingsTest, ThePreviewHidesTheFootersPageNumbersUntilThePanelCloses)
{
    viewer->OnDualPageChanged(12, 13, 40);
    // "No" is tried first and then "yes", as both have to bring the footer back.
    for (const int answer : {AlertService::FirstButtonReturn, AlertService::FirstButtonReturn + 1}) {
        SCOPED_TRACE(answer);
        // In the second pass this also proves that the first one left the footer visible.
        ASSERT_TRUE(viewer->ubottomBookInfoView->isVisible());
        viewer->showConfigView();
        viewer->onFontSizeUp();
        EXPECT_FALSE(viewer->ubottomBookInfoView->isVisible()) << "the previewed page has other page numbers";
        // This second change comes while the footer is already hidden. What is remembered must
        // still be the state from before the preview, or the footer would stay hidden after
        // closing.
        viewer->onFontSizeUp();
        alerts.answers = {answer};
        viewer->closeConfigView();
        EXPECT_TRUE(viewer->ubottomBookInfoView->isVisible());
    }
    // A reader who chose to see no book information keeps it hidden.
    viewer->ubottomBookInfoView->hide();
    viewer->showConfigView();
    viewer->onFontSizeUp();
    alerts.answers = {AlertService::FirstButtonReturn};
    viewer->closeConfigView();
    // Closing goes back to the earlier state and does not simply show the footer.
    EXPECT_FALSE(viewer->ubottomBookInfoView->isVisible());
}

TEST_F(EpubReadingSettingsTest, FontListChoosesAFamily)
{
    ASSERT_GE(viewer->fontArray.size(), 2);
    EXPECT_EQ(viewer->fontArray.first()->fontFamily, QStringLiteral("")) << "the book's own font comes first";
    EXPECT_EQ(viewer->fontArray.first()->fontPosType, QStringLiteral("default"));
    viewer->showConfigView();
    viewer->onFontListPopup();
    ASSERT_FALSE(viewer->uFontListTableView->isHidden());
    EXPECT_EQ(viewer->selectedFontTableIdx, 0) << "the row of the stored (empty) family";
    EXPECT_EQ(viewer->uFontListTableView->rowCount(), viewer->fontArray.size());
    auto *first = qobject_cast<FontListPopUpTableCell *>(viewer->uFontListTableView->cellWidget(0, 0));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isSelected());

    // The row is looked up by family, because its place depends on the list. If the family is
    // missing, -1 remains and the assertion below stops the test before it is used as an index.
    int nanum = -1;
    for (int i = 0; i < viewer->fontArray.size(); ++i)
        if (viewer->fontArray.at(i)->fontFamily == QLatin1String("NanumGothic"))
            nanum = i;
    ASSERT_GE(nanum, 0);
    // The family can be listed without being installed on this machine. GTEST_SKIP leaves the
    // function at once, so the panel is closed before it.
    if (ReaderFontFile::systemFontFile(QStringLiteral("NanumGothic")).isEmpty()) {
        viewer->closeConfigView();
        GTEST_SKIP() << "NanumGothic is not installed (scripts/setup installs fonts-nanum)";
    }
    viewer->fontListTableViewClicked(nanum);
    EXPECT_TRUE(viewer->uFontListTableView->isHidden());
    EXPECT_EQ(viewer->selectedFontTableIdx, nanum);
    EXPECT_EQ(viewer->selectedFontName, QStringLiteral("NanumGothic"));
    // The path has to stay relative, beginning with "fonts/", because this same text is what
    // servedFontFile looks up and what is stored with the book.
    EXPECT_TRUE(viewer->selectedFontPath.startsWith(QStringLiteral("fonts/"))) << viewer->selectedFontPath.toStdString();
    EXPECT_FALSE(QFileInfo(viewer->selectedFontPath).isAbsolute());
    EXPECT_FALSE(JOVURLProtocol::servedFontFile(viewer->selectedFontPath).isNull()) << "the engine serves it";
    EXPECT_EQ(viewer->uFontListPopupBtn->text(), viewer->fontArray.at(nanum)->fontName);

    // The flag is set only now, but still before the panel closes, so the family goes to the
    // book's own record.
    setApplyGlobal(false);
    answerYes();
    viewer->closeConfigView();
    EXPECT_EQ(viewer->m_Config->Font(), QStringLiteral("NanumGothic"));
    EXPECT_EQ(storedConfig(reading->uniqueId)->fontPath, viewer->selectedFontPath);
}

TEST_F(EpubReadingSettingsTest, FontListRowsAreLightNamesOnTheListsNavy)
{
    viewer->view()->resize(1280, 800);
    viewer->view()->show();
    viewer->showConfigView();
    viewer->onFontListPopup();
    ASSERT_FALSE(viewer->uFontListTableView->isHidden());
    ASSERT_GE(viewer->uFontListTableView->rowCount(), 2);
    // A row as the reader sees it inside the list, not the bare cell.
    const QImage list = viewer->uFontListTableView->grab().toImage();
    // The second row is used, because the first carries the mark when the list opens.
    const QRect row = viewer->uFontListTableView->visualRect(viewer->uFontListTableView->model()->index(1, 0));
    // The right 20 pixels of the row are left out. In a row 300 wide the picture is 280 wide and
    // the background is sampled at x = 276, near its right end and away from the start of the
    // name.
    const QImage picture = list.copy(row.adjusted(0, 0, -20, 0));
    const QColor navy = colorWithHexValue(0x384A5D, 1.0);
    EXPECT_EQ(picture.pixelColor(picture.width() - 4, picture.height() / 2).rgb(), navy.rgb())
        << "the row's own navy, not the platform's white";
    EXPECT_GE(pictureContrast(picture), ColorContrast::LegibleRatio);
    // Counts pixels with a lightness above 200 of 255. In a picture of 200 by 30, which has 6000
    // pixels, the count must lie between 1 and 1999: at least some light text, but not a light
    // background.
    int light = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).lightness() > 200)
                ++light;
    EXPECT_GT(light, 0) << "the name is drawn light on the navy";
    EXPECT_LT(light, picture.width() * picture.height() / 3) << "a light name, not a light row";
    viewer->closeConfigView();
}

TEST_F(EpubReadingSettingsTest, TabWalksThePanelTopToBottomAndLeftToRight)
{
    viewer->view()->resize(1280, 800);
    viewer->view()->show();
    viewer->showConfigView();
    QWidget *panel = viewer->configMenuView;
    QList<QWidget *> chain;
    // The focus chain is a ring through the whole window, so the walk starts at the panel and ends
    // when it comes back to it. Only what lies inside the panel, is not hidden in it and accepts
    // Tab is collected, and 500 caps the number of stops.
    for (QWidget *w = panel->nextInFocusChain(); w != panel && chain.size() < 500; w = w->nextInFocusChain())
        if (panel->isAncestorOf(w) && w->isVisibleTo(panel) && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    // The preview and font buttons, two steppers of two, three weights and six rows of five.
    ASSERT_EQ(chain.size(), 39) << "every control of the panel takes the keyboard";
    EXPECT_TRUE(chain.contains(viewer->uFontListPopupBtn));
    // Within this test the name hides the fixture's reading, which is the book.
    QList<QWidget *> reading = chain;
    // Sorts by the top left corner in the panel's coordinates, first by height and then from the
    // left: (10, 50), (60, 50), (5, 90). Tops are compared exactly, so controls that stand side by
    // side must share the same top edge, or a single pixel decides their order.
    std::stable_sort(reading.begin(), reading.end(), [panel](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(panel, QPoint()), pb = b->mapTo(panel, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (int i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain.at(i), reading.at(i)) << "stop " << i << ": " << chain.at(i)->accessibleName().toStdString()
                                              << " comes before " << reading.at(i)->accessibleName().toStdString();
    viewer->closeConfigView();
}

TEST_F(EpubReadingSettingsTest, FontListIsChosenFromTheKeyboard)
{
    // Two presses of Down from the first row need a third one to land on.
    ASSERT_GE(viewer->fontArray.size(), 3);
    viewer->showConfigView();
    viewer->onFontListPopup();
    QTableWidget *list = viewer->uFontListTableView;
    ASSERT_FALSE(list->isHidden());
    ASSERT_EQ(viewer->selectedFontTableIdx, 0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(viewer->selectedFontTableIdx, 2) << "the arrows move the mark";
    // The mark has to move, not spread: of the first three rows only the last may be selected.
    for (int row = 0; row < 3; ++row) {
        auto *cell = qobject_cast<FontListPopUpTableCell *>(list->cellWidget(row, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->isSelected(), row == 2) << row;
    }
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(list->isHidden()) << "Return chooses and closes the list";
    // The button takes over the name shown in the list, not the family name.
    EXPECT_EQ(viewer->uFontListPopupBtn->text(), viewer->fontArray.at(2)->fontName);
    viewer->closeConfigView();
}

TEST_F(EpubReadingSettingsTest, UnknownFamilyLeavesTheSelection)
{
    // The panel stays closed here, as the choice can be set without it. For a family that cannot
    // be found, neither name nor path may change, not even one of the two.
    viewer->setFontNamePath(QStringLiteral("Orvel No Such Family"));
    EXPECT_EQ(viewer->selectedFontName, QStringLiteral(""));
    EXPECT_EQ(viewer->selectedFontPath, QStringLiteral(""));
    // The failed lookup must not leave a path behind in the cache, where a later request for the
    // family would find it.
    EXPECT_TRUE(ReaderFontFile::cachedFontPath(QStringLiteral("Orvel No Such Family")).isNull());
}

} // namespace

// The EPUB viewer's reading settings panel: the font list, the size and
// spacing steps, the five-button rows, the preview page and applying the
// settings to the book or to every book.
#include "JOVePubViewController.h"

#include "AlertService.h"
#include "ColorPalette.h"
#include "CoreBookConfig.h"
#include "CoreDataManager.h"
#include "CoreDefaultInfo.h"
#include "EpubPreviewDelegate.h"
#include "Font.h"
#include "FontListPopUpTableCell.h"
#include "Images.h"
#include "JOVURLProtocol.h"
#include "JOVWebView.h"
#include "JOVePubAnnotation.h"
#include "JOVePubConfig.h"
#include "JOVePubMacView.h"
#include "JOVePubPosition.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "ReaderFontFile.h"
#include "StringFormat.h"
#include "TextValue.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>

namespace {

// The open font list is made six of these rows tall in buildSettingsViews, 180 pixels, and
// reloadFontListTableView gives the same height to the rows it fills.
constexpr int FontRowHeight = 30;
// The limits and the step are percentages shared by the font size and the line spacing. Both
// limits are multiples of the step, so a value that starts on a multiple of five stops exactly on
// 70 or 200.
constexpr int SizeMinimum = 70;
constexpr int SizeMaximum = 200;
constexpr int SizeStep = 5;

// In these tables the index of an entry is the position of its button, so reordering a table
// changes what a button stores. buttonForValue looks stored values up by exact comparison: a value
// that is merely close to an entry marks no button.
const std::array<float, 5> ParagraphSpacings{0.0f, 0.01f, 0.5f, 1.0f, 1.5f};
const std::array<float, 5> Margins{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
// The entries are floats so that this row can share buttonForValue, although the setting is an
// int; whole numbers this small convert both ways without loss. The order follows the buttons, not
// the values: the first button stores 4 and the third stores 0.
const std::array<float, 5> Alignments{4.0f, 3.0f, 0.0f, 1.0f, 2.0f};
const std::array<float, 5> Indents{0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
// Three entries are enough, because the last two slots of fontWeightButtons are null and
// chooseInRow therefore returns no index above 2 for this row.
const std::array<const char *, 3> FontWeights{"", "normal", "bold"};
// Background and text colour of the five themes; empty for the book's own.
const std::array<std::pair<const char *, const char *>, 5> Themes{
    {{"", ""}, {"FFFFFF", "000000"}, {"000000", "FFFFFF"}, {"E3B98F", "964B00"}, {"808080", "000000"}}};

// "RRGGBB" as an opaque colour; `fallback` when the text is shorter than
// `minimumLength` + 1 or not hexadecimal.
QColor hexColor(const QString &text, const QColor &fallback, int minimumLength)
{
    // The callers in the panel pass 0 as the minimum, so for them any text of at least one
    // character goes on to be parsed.
    if (text.size() <= minimumLength)
        return fallback;
    int rgb[3] = {0, 0, 0};
    // Two digits make one channel, read from the left: "E3B98F" splits into E3, B9 and 8F and
    // gives red 227, green 185 and blue 143.
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = text.mid(i * 2, 2).toInt(&ok, 16);
        if (!ok)
            rgb[i] = 0;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Hover and focus share one image, so a row button needs three image names. chooseInRow calls this
// for the plain look and then replaces the normal and hover images of the chosen button.
void setRowImages(OrvelButton *button, const QString &normal, const QString &pressed, const QString &focus)
{
    button->setNormalImageName(normal);
    button->setPressedImageName(pressed);
    button->setHoverImageName(focus);
    button->setFocusedImageName(focus);
}

} // namespace

// ---------------------------------------------------------------- views

void JOVePubViewController::buildSettingsViews()
{
    // The panel is laid out from the top down with one running y. The buttons of the five-button
    // rows are created here, and the later steps (descriptions, tab order, connections) read the
    // row arrays, so the rows have to be made first.
    QWidget *panel = configMenuView;
    uviewSettingsTitleView->setGeometry(0, 0, 300, 40);
    uPreviewBtn->setGeometry(260, 5, 30, 30);

    // Every row says above its controls what it sets.
    int y = 44;
    // Places the caption at the current y and moves y down by 17, so it must run before the
    // controls of its row are placed. Together with the 36 pixels nextRow adds, a row takes 53:
    // the first caption sits at 44, its control at 61 and the next caption at 97.
    auto rowLabel = [panel, &y](const QString &key) {
        auto *label = new QLabel(panel);
        label->setObjectName(key);
        // Plain text keeps a QLabel from reading characters such as angle brackets in a translated
        // string as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(Localized::string(key));
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colorWithHexValue(0xC9D3DE, 1.0));
        label->setPalette(palette);
        label->setGeometry(12, y, 276, 16);
        y += 17;
        return label;
    };
    auto nextRow = [&y] { y += 30 + 6; };

    uFontListPopupBtn = new OrvelButton(panel);
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsFontText")));
    uFontListPopupBtn->setGeometry(10, y, 280, 30);
    uFontListPopupBtn->setBackgroundColor(colorWithHexValue(0x2B394A, 1.0));
    // Taken before nextRow moves y on: with the button at 61 the list opens at 91, directly at the
    // button's lower edge.
    const int fontListTop = y + 30;
    nextRow();

    // The label is more than a display: setFontSize, setLineHeight and panelConfig parse the
    // number back out of its text. Whatever is written to it has to stay readable as a number
    // followed by a percent sign.
    auto percentLabel = [panel](int top) {
        auto *label = new QLabel(panel);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        label->setGeometry(50, top, 200, 30);
        label->setText(QStringLiteral("100%"));
        return label;
    };
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsFontSizeText")));
    uFontSizeDownBtn->setGeometry(10, y, 30, 30);
    uFontSizePercentText = percentLabel(y);
    uFontSizeUpBtn->setGeometry(260, y, 30, 30);
    nextRow();

    // Fills the first `count` slots and leaves the others as they were, so `count` may exceed
    // neither five nor the length of `bases`. Buttons stand 56 pixels apart: the fifth starts at
    // 234 and ends at 274, within the 300 pixels of the title.
    auto makeRow = [panel, &y, &nextRow](std::array<OrvelButton *, 5> &row, int count, const QStringList &bases,
                                         const QString &normalEnding, const QString &pressedEnding) {
        for (int i = 0; i < count; ++i) {
            auto *button = new OrvelButton(panel);
            button->setCheckable(true);
            button->setGeometry(10 + i * 56, y, 40, 30);
            // chooseInRow rebuilds the image names from these three properties, which lets one
            // routine serve rows whose images end in "_normal" and "_select" as well as rows
            // ending in "_off" and "_on".
            button->setProperty("imageBase", bases.at(i));
            button->setProperty("normalEnding", normalEnding);
            button->setProperty("pressedEnding", pressedEnding);
            setRowImages(button, bases.at(i) + normalEnding, bases.at(i) + pressedEnding, bases.at(i) + QStringLiteral("_focus"));
            row[size_t(i)] = button;
        }
        nextRow();
    };
    // The braces set the slots to null, and makeRow fills three of them. The array is a local
    // helper here, since the weight buttons are kept in three separate members.
    std::array<OrvelButton *, 5> weights{};
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsFontWeightText")));
    makeRow(weights, 3,
            {QStringLiteral("viewermenu_button_font_original"), QStringLiteral("viewermenu_button_font_regular"),
             QStringLiteral("viewermenu_button_font_bold")},
            QStringLiteral("_normal"), QStringLiteral("_select"));
    uFontWeightOriginalBtn = weights[0];
    uFontWeightNormalBtn = weights[1];
    uFontWeightBoldBtn = weights[2];
    // The number is padded with a zero to two digits, so the five names end in 01 to 05, in the
    // order of the buttons.
    auto numbered = [](const QString &stem) {
        QStringList bases;
        for (int i = 1; i <= 5; ++i)
            bases.append(stem + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        return bases;
    };
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsThemeText")));
    makeRow(uBGThemeIdxBtn, 5, numbered(QStringLiteral("viewermenu_button_fontbackground")),
            QStringLiteral("_normal"), QStringLiteral("_select"));
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsLineSpacingText")));
    uLineSpacingDownBtn->setGeometry(10, y, 30, 30);
    uLineSpacingPercentText = percentLabel(y);
    uLineSpacingUpBtn->setGeometry(260, y, 30, 30);
    nextRow();
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsParagraphSpacingText")));
    makeRow(uParagraphSpacingIdxBtn, 5, numbered(QStringLiteral("viewermenu_button_paragraphpadding")),
            QStringLiteral("_off"), QStringLiteral("_on"));
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsTopBottomMarginText")));
    makeRow(uTopBottomSpacingIdxBtn, 5, numbered(QStringLiteral("viewermenu_button_margintopbottom")),
            QStringLiteral("_off"), QStringLiteral("_on"));
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsLeftRightMarginText")));
    makeRow(uLeftRightSpacingIdxBtn, 5, numbered(QStringLiteral("viewermenu_button_marginleftright")),
            QStringLiteral("_off"), QStringLiteral("_on"));
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsAlignText")));
    makeRow(uParagraphAlignIdxBtn, 5, numbered(QStringLiteral("viewermenu_button_paragraphalign")),
            QStringLiteral("_off"), QStringLiteral("_on"));
    settingsRowLabels.append(rowLabel(QStringLiteral("SettingsIndentText")));
    makeRow(uParagraphIndentIdxBtn, 5, numbered(QStringLiteral("viewermenu_button_paragraphindent")),
            QStringLiteral("_off"), QStringLiteral("_on"));

    // Each choice also names itself, for the pointer and for screen readers.
    const auto describe = [](const std::array<OrvelButton *, 5> &row, const QString &stem) {
        // Slots count from zero but the text keys from one: slot 2 of the alignment row takes its
        // text from "SettingsAlignChoice3". The null slots of the weight row are passed over.
        for (size_t i = 0; i < row.size(); ++i) {
            if (!row[i])
                continue;
            const QString text = Localized::string(stem + QString::number(i + 1));
            row[i]->setToolTip(text);
            row[i]->setAccessibleName(text);
        }
    };
    describe(fontWeightButtons(), QStringLiteral("SettingsFontWeightChoice"));
    describe(uBGThemeIdxBtn, QStringLiteral("SettingsThemeChoice"));
    describe(uParagraphSpacingIdxBtn, QStringLiteral("SettingsParagraphSpacingChoice"));
    describe(uTopBottomSpacingIdxBtn, QStringLiteral("SettingsTopBottomMarginChoice"));
    describe(uLeftRightSpacingIdxBtn, QStringLiteral("SettingsLeftRightMarginChoice"));
    describe(uParagraphAlignIdxBtn, QStringLiteral("SettingsAlignChoice"));
    describe(uParagraphIndentIdxBtn, QStringLiteral("SettingsIndentChoice"));
    const QList<std::pair<OrvelButton *, const char *>> steppers{{uFontSizeDownBtn, "SettingsFontSizeDownText"},
                                                                 {uFontSizeUpBtn, "SettingsFontSizeUpText"},
                                                                 {uLineSpacingDownBtn, "SettingsLineSpacingDownText"},
                                                                 {uLineSpacingUpBtn, "SettingsLineSpacingUpText"},
                                                                 {uPreviewBtn, "SettingsPreviewText"}};
    for (const auto &[button, key] : steppers) {
        button->setToolTip(Localized::string(QString::fromLatin1(key)));
        button->setAccessibleName(button->toolTip());
    }

    // The keyboard walks the panel as it reads, top to bottom and left to
    // right, whatever order the controls were made in.
    QList<QWidget *> reading{uPreviewBtn, uFontListPopupBtn, uFontSizeDownBtn, uFontSizeUpBtn};
    auto appendRow = [&reading](const std::array<OrvelButton *, 5> &row) {
        for (OrvelButton *button : row)
            if (button)
                reading.append(button);
    };
    appendRow(fontWeightButtons());
    appendRow(uBGThemeIdxBtn);
    reading << uLineSpacingDownBtn << uLineSpacingUpBtn;
    for (const auto *row : {&uParagraphSpacingIdxBtn, &uTopBottomSpacingIdxBtn, &uLeftRightSpacingIdxBtn,
                            &uParagraphAlignIdxBtn, &uParagraphIndentIdxBtn})
        appendRow(*row);
    // setTabOrder links two widgets at a time, so the pairs must run from front to back, each
    // starting with the widget the pair before it ended with. A control added to the panel needs
    // its place in `reading` to be part of this chain.
    for (qsizetype i = 1; i < reading.size(); ++i)
        QWidget::setTabOrder(reading.at(i - 1), reading.at(i));

    // The font list drops down below its button, over the rows.
    uFontListTableView->setGeometry(35, fontListTop, 230, FontRowHeight * 6);
    uFontListTableView->setColumnCount(1);
    uFontListTableView->setShowGrid(false);
    uFontListTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    uFontListTableView->horizontalHeader()->setStretchLastSection(true);
    uFontListTableView->verticalHeader()->setDefaultSectionSize(FontRowHeight);
    uFontListScrollView->setGeometry(uFontListTableView->geometry());
    // The keyboard moves the mark through the open list and Return chooses.
    QObject::connect(uFontListTableView, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Moving through the list changes the mark but not the font. The last test also ignores
        // the setCurrentCell call in onFontListPopup, because that row is already the selected one
        // and its cell was built marked.
        if (uFontListTableView->isHidden() || row < 0 || row >= fontArray.size() || row == selectedFontTableIdx)
            return;
        selectedFontTableIdx = row;
        for (int i = 0; i < uFontListTableView->rowCount(); ++i)
            if (auto *cell = qobject_cast<FontListPopUpTableCell *>(uFontListTableView->cellWidget(i, 0)))
                cell->setSelected(i == row);
    });
    // A row can be reported both here and by the clicked signal of its cell. The first report
    // hides the list, and fontListTableViewClicked returns at once for a hidden list, so a choice
    // is not applied twice.
    QObject::connect(uFontListTableView, &QTableWidget::activated, this,
                     [this](const QModelIndex &index) { fontListTableViewClicked(index.row()); });

    QObject::connect(uConfigButton, &OrvelButton::clicked, this, &JOVePubViewController::onConfig);
    QObject::connect(uPreviewBtn, &OrvelButton::clicked, this, &JOVePubViewController::onPreview);
    QObject::connect(uFontListPopupBtn, &OrvelButton::clicked, this, &JOVePubViewController::onFontListPopup);
    QObject::connect(uFontSizeUpBtn, &OrvelButton::clicked, this, &JOVePubViewController::onFontSizeUp);
    QObject::connect(uFontSizeDownBtn, &OrvelButton::clicked, this, &JOVePubViewController::onFontSizeDown);
    QObject::connect(uLineSpacingUpBtn, &OrvelButton::clicked, this, &JOVePubViewController::onLineSpacingUp);
    QObject::connect(uLineSpacingDownBtn, &OrvelButton::clicked, this, &JOVePubViewController::onLineSpacingDown);
    // The clicked signal does not tell which button sent it, so the lambda captures the button and
    // hands it to the row's action. The member pointer lets one helper connect rows that have
    // different actions.
    auto connectRow = [this](const std::array<OrvelButton *, 5> &row, void (JOVePubViewController::*action)(OrvelButton *)) {
        for (OrvelButton *button : row) {
            if (button)
                QObject::connect(button, &OrvelButton::clicked, this, [this, button, action] { (this->*action)(button); });
        }
    };
    connectRow(fontWeightButtons(), &JOVePubViewController::onFontWeight);
    connectRow(uBGThemeIdxBtn, &JOVePubViewController::onBGTheme);
    connectRow(uParagraphSpacingIdxBtn, &JOVePubViewController::onParagraphSpacing);
    connectRow(uTopBottomSpacingIdxBtn, &JOVePubViewController::onTopBottomSpacing);
    connectRow(uLeftRightSpacingIdxBtn, &JOVePubViewController::onLeftRightSpacing);
    connectRow(uParagraphAlignIdxBtn, &JOVePubViewController::onParagraphAlign);
    connectRow(uParagraphIndentIdxBtn, &JOVePubViewController::onParagraphIndent);

    // The controller owns the delegate, while onPreview gives the web view a bare pointer to it.
    // It therefore has to stay alive for as long as that view can report a load.
    previewDelegate_ = std::make_shared<EpubPreviewDelegate>(
        [this](JOVWebView *webView) { previewDidStartLoad(webView); },
        [this](JOVWebView *webView) { previewDidFinishLoad(webView); });
}

// Pads the three weight buttons with nulls so that the helpers written for five slots can take
// this row too; those helpers have to test for null. The order must match FontWeights.
std::array<OrvelButton *, 5> JOVePubViewController::fontWeightButtons() const
{
    return {uFontWeightOriginalBtn, uFontWeightNormalBtn, uFontWeightBoldBtn, nullptr, nullptr};
}

// ---------------------------------------------------------------- panel

const std::shared_ptr<JOVePubConfig> &JOVePubViewController::currentConfig() const
{
    // The application setting is read on each call, so the answer follows a switch between one
    // book and all books. What comes back is a reference to the member pointer, not a copy of the
    // settings: a change made through it changes the config in force.
    return CoreDataManager::sharedInstance().m_AppInfo()->isEpubApplyGlobalConfig ? m_GlobalConfig : m_Config;
}

// The preview's page type, the place of its memo icons and the mode passed to readConfig come from
// this one answer, so they agree with each other. Until the engine has a page count and
// m_bPrepareContent is off, the controller's own flag decides.
bool JOVePubViewController::showsTwoPages() const
{
    // Once the engine shows pages its mode is the one in force.
    if (uePubView && !m_bPrepareContent && totalPageNo > 0)
        return uePubView->_isDualMode();
    return m_TwoPage;
}

void JOVePubViewController::onConfig()
{
    if (configMenuView->isHidden()) {
        // Only one side panel is open at a time.
        closeOtherViews(4);
        showConfigView();
    } else {
        closeConfigView();
    }
}

// Loads the controls from the config in force and shows the panel last. The order matters:
// setFontNamePath starts a preview once the panel is visible. For the same reason the rows are
// filled through the set methods, not through the on methods, which preview at once.
void JOVePubViewController::showConfigView()
{
    const std::shared_ptr<JOVePubConfig> &inForce = currentConfig();
    setFontNamePath(inForce->Font());
    const QString name = getFontNameWithFontFamily(selectedFontName);
    // A family that is not in the list has no display name, and the button then shows the family
    // itself.
    setFontButtonTitle(name.isNull() ? selectedFontName : name);
    uFontSizePercentText->setText(StringFormat::format(QStringLiteral("%d%%"), inForce->FontSize()));

    const QString weight = inForce->FontWeight();
    OrvelButton *weightButton = nullptr;
    for (size_t i = 0; i < FontWeights.size(); ++i) {
        if (weight == QLatin1String(FontWeights[i]))
            weightButton = fontWeightButtons()[i];
    }
    setFontWeight(weightButton);

    OrvelButton *themeButton = nullptr;
    // The background alone identifies a theme, which works because the five backgrounds differ. A
    // stored "000000" finds index 2, so the third button is marked even though two other themes
    // use the same colour for their text.
    for (size_t i = 0; i < Themes.size(); ++i) {
        if (inForce->BackColor() == QLatin1String(Themes[i].first))
            themeButton = uBGThemeIdxBtn[i];
    }
    setBGTheme(themeButton);

    // Rounded: a stored spacing such as 1.05 is 1.0499999... in binary, and
    // cutting it would show, and on the next apply store, one percent less.
    uLineSpacingPercentText->setText(StringFormat::format(QStringLiteral("%d%%"), qRound(inForce->LineHeight() * 100)));
    // The row lookups return null when the stored value is in no table, and the setters accept
    // null: the row is then shown without a mark.
    setParagraphSpacing(buttonForValue(uParagraphSpacingIdxBtn, ParagraphSpacings, inForce->ParagraphMargin()));
    setTopBottomSpacing(buttonForValue(uTopBottomSpacingIdxBtn, Margins, inForce->TopBottomMargin()));
    setLeftRightSpacing(buttonForValue(uLeftRightSpacingIdxBtn, Margins, inForce->LeftRightMargin()));
    setParagraphAlign(buttonForValue(uParagraphAlignIdxBtn, Alignments, float(inForce->TextAlign())));
    setParagraphIndent(buttonForValue(uParagraphIndentIdxBtn, Indents, inForce->ParagraphIndent()));

    uFontListTableView->hide();
    uFontListScrollView->hide();
    if (uePubView)
        uePubView->setPreventInteraction(true);
    uBlockActionBaseView->show();
    // The blocking view is raised before the panel, which leaves the panel on top. In the opposite
    // order the blocking view would lie over the controls.
    uBlockActionBaseView->raise();
    configMenuView->show();
    configMenuView->raise();
    configMenuView->setFocus();
}

void JOVePubViewController::closeConfigView()
{
    // Both configs receive the flag, whichever is in force, so that they agree before either is
    // compared, applied or saved.
    const bool applyGlobal = CoreDataManager::sharedInstance().m_AppInfo()->isEpubApplyGlobalConfig;
    m_GlobalConfig->setUseGlobalConfig(applyGlobal);
    m_Config->setUseGlobalConfig(applyGlobal);
    // Back before the settings apply: a new count hides the footer again
    // when it starts.
    if (previewHidesBookInfo) {
        previewHidesBookInfo = false;
        ubottomBookInfoView->setVisible(bookInfoShownBeforePreview);
    }

    // The panel is compared with the config in force before anything is undone, since the controls
    // are the one place where the unsaved choices exist. If nothing differs, no question is asked.
    if (!isEqualConfig(*currentConfig())) {
        AlertRequest request;
        request.messageText = Localized::string(QStringLiteral("ApplyConfigToBook"));
        request.buttons = QStringList{Localized::string(QStringLiteral("no")), Localized::string(QStringLiteral("yes"))};
        // Results count up from FirstButtonReturn in the order of the list. "no" comes first, so
        // FirstButtonReturn + 1 means "yes", and any other result leaves the config as it was.
        if (AlertService::shared().runModal(request) == AlertService::FirstButtonReturn + 1)
            onConfiged();
    }

    // Read after the question, so the colours below are the new ones if the settings were applied
    // and the former ones if not. In the second case this takes back the background that onPreview
    // had set.
    const std::shared_ptr<JOVePubConfig> &inForce = currentConfig();
    const QColor background = hexColor(inForce->BackColor(), Qt::white, 0);
    if (previewWebView) {
        QPalette palette = previewWebView->palette();
        palette.setColor(QPalette::Window, background);
        previewWebView->setPalette(palette);
    }
    if (uePubView)
        uePubView->setBackgroundForPreview(background);
    setBottomInfoColors(inForce->BackColor(), inForce->FontColor());

    // These steps run whatever the answer was. After a refusal the two configs differ from before
    // the panel closed at most in the flag set at the top of this method.
    copyBookConfigs();
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    if (config)
        manager.SaveBookConfig(*config);
    if (globalconfig)
        manager.SaveBookConfig(*globalconfig);

    // Undoes two changes made elsewhere: showConfigView had stopped interaction with the engine
    // view, and onPreview had hidden its content.
    if (uePubView) {
        uePubView->setPreventInteraction(false);
        uePubView->setViewHideAllForPreview(false);
    }
    // The web view is hidden but kept, and the next preview uses it again. The memo icons are
    // separate labels beside it, so hiding it would leave them on screen without the call that
    // follows.
    if (previewWebView)
        previewWebView->hide();
    clearPreviewMemoIcons();
    uFontListTableView->hide();
    uFontListScrollView->hide();
    configMenuView->hide();
    uBlockActionBaseView->hide();
}

// Builds a new config from what the controls show, without touching the one in force. The preview,
// the comparison and the apply step all use it, so a setting added to the panel must be added here
// as well. The paging effect is not set, since the panel has no control for it.
std::shared_ptr<JOVePubConfig> JOVePubViewController::panelConfig() const
{
    auto config = std::make_shared<JOVePubConfig>();
    config->setKeepBookStyle(false);
    config->setUseGlobalConfig(CoreDataManager::sharedInstance().m_AppInfo()->isEpubApplyGlobalConfig);
    config->setFont(selectedFontName);
    config->setFontPath(selectedFontPath);
    config->setFontSize(TextValue::intValue(uFontSizePercentText->text()));
    config->setFontWeight(selectedFontWeight);
    // The label holds a whole percentage while the config holds a factor: "105%" becomes 105 and
    // then 1.05. Dividing by a float matters, because an integer division would give 1.
    config->setLineHeight(float(TextValue::intValue(uLineSpacingPercentText->text())) / 100.0f);
    config->setParagraphMargin(selectedParagraphSpacing);
    config->setTopBottomMargin(selectedTopBottomSpacing);
    config->setLeftRightMargin(selectedLeftRightSpacing);
    config->setParagraphIndent(selectedParagraphIndent);
    config->setTextAlign(selectedParagraphAlign);
    config->setFontColor(selectedFontColor);
    config->setBackColor(selectedBackColor);
    return config;
}

// Compares the twelve settings the panel can change. The use-global flag, the keep-book-style flag
// and the paging effect are left out, so a difference in those does not raise the question on
// closing. Floats are compared exactly, so even a tiny difference counts as a change.
bool JOVePubViewController::isEqualConfig(const JOVePubConfig &other) const
{
    const std::shared_ptr<JOVePubConfig> shown = panelConfig();
    return shown->BackColor() == other.BackColor() && shown->Font() == other.Font() &&
           shown->FontColor() == other.FontColor() && shown->FontPath() == other.FontPath() &&
           shown->FontWeight() == other.FontWeight() && shown->FontSize() == other.FontSize() &&
           shown->TextAlign() == other.TextAlign() && shown->LeftRightMargin() == other.LeftRightMargin() &&
           shown->LineHeight() == other.LineHeight() && shown->ParagraphIndent() == other.ParagraphIndent() &&
           shown->ParagraphMargin() == other.ParagraphMargin() && shown->TopBottomMargin() == other.TopBottomMargin();
}

// Writes the panel's choices into the config in force and has the engine read both configs again.
// The other config changes at most in its use-global flag.
void JOVePubViewController::onConfiged()
{
    const bool applyGlobal = CoreDataManager::sharedInstance().m_AppInfo()->isEpubApplyGlobalConfig;
    std::shared_ptr<JOVePubConfig> target;
    if (applyGlobal) {
        m_Config->setUseGlobalConfig(true);
        target = m_GlobalConfig;
    } else {
        m_GlobalConfig->setUseGlobalConfig(false);
        target = m_Config;
    }
    const std::shared_ptr<JOVePubConfig> shown = panelConfig();
    // The assignment below replaces the whole object, and panelConfig does not set the paging
    // effect. Without saving it here and putting it back afterwards, applying a font size would
    // also reset the paging effect.
    const int pagingEffect = target->PagingEffect();
    *target = *shown;
    target->setUseGlobalConfig(applyGlobal);
    target->setKeepBookStyle(false);
    target->setPagingEffect(pagingEffect);
    // An engine that has not been set up yet takes the settings when it opens the book.
    if (uePubView && uePubView->m_gDataMgr)
        uePubView->readConfig(m_Config, m_GlobalConfig, showsTwoPages());
    configMenuView->hide();
}

// ---------------------------------------------------------------- rows

int JOVePubViewController::chooseInRow(const std::array<OrvelButton *, 5> &buttons, OrvelButton *sender)
{
    // Works in two passes: first the buttons go back to their plain look while the sender's index
    // is noted, then the sender alone is marked. Null slots are skipped before the comparison, so
    // a null sender cannot match one; it clears the row and returns -1.
    int chosen = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        OrvelButton *button = buttons[i];
        if (!button)
            continue;
        const QString base = button->property("imageBase").toString();
        const QString pressed = base + button->property("pressedEnding").toString();
        setRowImages(button, base + button->property("normalEnding").toString(), pressed,
                     base + QStringLiteral("_focus"));
        button->setChecked(false);
        if (button == sender)
            chosen = int(i);
    }
    // The normal and hover images become the pressed one, so the choice stays visible under the
    // pointer; the focus image is left alone so that keyboard focus still shows. Clicking a
    // checkable button that is already chosen toggles it off, and setChecked(true) turns it on
    // again.
    if (chosen >= 0) {
        const QString pressed = sender->property("imageBase").toString() + sender->property("pressedEnding").toString();
        sender->setNormalImageName(pressed);
        sender->setHoverImageName(pressed);
        sender->setChecked(true);
    }
    return chosen;
}

OrvelButton *JOVePubViewController::buttonForValue(const std::array<OrvelButton *, 5> &buttons,
                                                   const std::array<float, 5> &values, float value)
{
    // The first equal entry wins. Position links the two arrays, so a top margin of 3.0 is entry 2
    // of Margins and returns the third button of its row.
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value)
            return buttons[i];
    }
    return nullptr;
}

void JOVePubViewController::setFontWeight(OrvelButton *sender)
{
    // This and the setters below share one pattern: chooseInRow updates the look of the row, and
    // an index of -1 leaves the selected value unchanged. None of them starts a preview, so
    // showConfigView can use them to fill the panel.
    const int chosen = chooseInRow(fontWeightButtons(), sender);
    if (chosen >= 0)
        selectedFontWeight = QString::fromLatin1(FontWeights[size_t(chosen)]);
}

void JOVePubViewController::setBGTheme(OrvelButton *sender)
{
    const int chosen = chooseInRow(uBGThemeIdxBtn, sender);
    if (chosen >= 0) {
        // Both colours are taken from the same entry, so text and background stay a matching pair.
        // Button 4, for example, gives "E3B98F" behind "964B00".
        selectedBackColor = QString::fromLatin1(Themes[size_t(chosen)].first);
        selectedFontColor = QString::fromLatin1(Themes[size_t(chosen)].second);
    }
}

void JOVePubViewController::setParagraphSpacing(OrvelButton *sender)
{
    const int chosen = chooseInRow(uParagraphSpacingIdxBtn, sender);
    if (chosen >= 0)
        selectedParagraphSpacing = ParagraphSpacings[size_t(chosen)];
}

void JOVePubViewController::setTopBottomSpacing(OrvelButton *sender)
{
    const int chosen = chooseInRow(uTopBottomSpacingIdxBtn, sender);
    if (chosen >= 0)
        selectedTopBottomSpacing = Margins[size_t(chosen)];
}

void JOVePubViewController::setLeftRightSpacing(OrvelButton *sender)
{
    const int chosen = chooseInRow(uLeftRightSpacingIdxBtn, sender);
    if (chosen >= 0)
        selectedLeftRightSpacing = Margins[size_t(chosen)];
}

void JOVePubViewController::setParagraphAlign(OrvelButton *sender)
{
    const int chosen = chooseInRow(uParagraphAlignIdxBtn, sender);
    if (chosen >= 0)
        selectedParagraphAlign = int(Alignments[size_t(chosen)]);
}

void JOVePubViewController::setParagraphIndent(OrvelButton *sender)
{
    const int chosen = chooseInRow(uParagraphIndentIdxBtn, sender);
    if (chosen >= 0)
        selectedParagraphIndent = Indents[size_t(chosen)];
}

void JOVePubViewController::onFontWeight(OrvelButton *sender)
{
    // The choice must be stored before the preview starts, because onPreview builds its page from
    // the selected values through panelConfig. The other row actions below keep the same order.
    setFontWeight(sender);
    onPreview();
}

void JOVePubViewController::onBGTheme(OrvelButton *sender)
{
    setBGTheme(sender);
    onPreview();
}

void JOVePubViewController::onParagraphSpacing(OrvelButton *sender)
{
    setParagraphSpacing(sender);
    onPreview();
}

void JOVePubViewController::onTopBottomSpacing(OrvelButton *sender)
{
    setTopBottomSpacing(sender);
    onPreview();
}

void JOVePubViewController::onLeftRightSpacing(OrvelButton *sender)
{
    setLeftRightSpacing(sender);
    onPreview();
}

void JOVePubViewController::onParagraphAlign(OrvelButton *sender)
{
    setParagraphAlign(sender);
    onPreview();
}

void JOVePubViewController::onParagraphIndent(OrvelButton *sender)
{
    setParagraphIndent(sender);
    onPreview();
}

void JOVePubViewController::onFontSizeUp()
{
    // No preview is requested here because setFontSize requests it itself. setLineHeight does not,
    // so the two line spacing actions do it after the step.
    setFontSize(true);
}

void JOVePubViewController::onFontSizeDown()
{
    setFontSize(false);
}

void JOVePubViewController::onLineSpacingUp()
{
    setLineHeight(true);
    onPreview();
}

void JOVePubViewController::onLineSpacingDown()
{
    setLineHeight(false);
    onPreview();
}

void JOVePubViewController::setFontSize(bool up)
{
    // The current size is read from the label, so there is no second copy to keep in step. From
    // 195 one step up gives 200, and a further one changes nothing; the preview is still built
    // again.
    int size = TextValue::intValue(uFontSizePercentText->text());
    if (up && size < SizeMaximum)
        size += SizeStep;
    else if (!up && size > SizeMinimum)
        size -= SizeStep;
    uFontSizePercentText->setText(StringFormat::format(QStringLiteral("%d%%"), size));
    onPreview();
}

void JOVePubViewController::setLineHeight(bool up)
{
    // Uses the same limits and step as the font size: 100 goes to 105 or 95, and at 70 or 200 the
    // label is written back unchanged.
    int percent = TextValue::intValue(uLineSpacingPercentText->text());
    if (up && percent < SizeMaximum)
        percent += SizeStep;
    else if (!up && percent > SizeMinimum)
        percent -= SizeStep;
    uLineSpacingPercentText->setText(StringFormat::format(QStringLiteral("%d%%"), percent));
}

// ---------------------------------------------------------------- fonts

void JOVePubViewController::onFontListPopup()
{
    if (uFontListTableView->isHidden()) {
        // An index of -1 means that no row is marked yet, so the family of the config in force is
        // looked up. If the list does not contain it, the index stays -1 and the list opens
        // without a mark.
        if (selectedFontTableIdx == -1) {
            const QString family = currentConfig()->Font();
            for (int i = 0; i < fontArray.size(); ++i) {
                if (fontArray.at(i)->fontFamily == family) {
                    selectedFontTableIdx = i;
                    break;
                }
            }
        }
        uFontListTableView->show();
        uFontListTableView->raise();
        // The cells read selectedFontTableIdx while they are built, so the lookup has to come
        // first. The rows must also exist before setCurrentCell can move the keyboard position to
        // the marked one.
        reloadFontListTableView();
        if (selectedFontTableIdx >= 0)
            uFontListTableView->setCurrentCell(selectedFontTableIdx, 0);
        uFontListTableView->setFocus();
    } else {
        // Closing the list without a choice forgets where the keyboard moved the mark; the next
        // opening looks the row up again.
        selectedFontTableIdx = -1;
        uFontListTableView->hide();
    }
}

void JOVePubViewController::reloadFontListTableView()
{
    uFontListTableView->clearContents();
    uFontListTableView->setRowCount(int(fontArray.size()));
    for (int row = 0; row < fontArray.size(); ++row) {
        uFontListTableView->setRowHeight(row, FontRowHeight);
        uFontListTableView->setCellWidget(row, 0, makeFontTableViewCell(row));
    }
}

FontListPopUpTableCell *JOVePubViewController::makeFontTableViewCell(int row)
{
    // The cell has no parent yet: setCellWidget takes ownership in reloadFontListTableView.
    // Another caller would have to give it an owner.
    auto *cell = new FontListPopUpTableCell;
    cell->setObjectName(QStringLiteral("uFontListTableView"));
    if (row < 0 || row >= fontArray.size())
        return cell;
    const Font &font = *fontArray.at(row);
    cell->setFontName(font.fontName);
    // A font whose type is not "default" passes its own family to the cell; the others keep the
    // cell's font.
    if (font.fontPosType != QLatin1String("default"))
        cell->setTextFiledFont(font.fontFamily);
    cell->setSelected(row == selectedFontTableIdx);
    // The lambda keeps the row number, not the font. If fontArray changes order or length, the
    // list has to be reloaded so that the numbers match again.
    QObject::connect(cell, &FontListPopUpTableCell::clicked, this, [this, row] { fontListTableViewClicked(row); });
    return cell;
}

void JOVePubViewController::fontListTableViewClicked(int row)
{
    if (uFontListTableView->isHidden() || row < 0 || row >= fontArray.size())
        return;
    selectedFontTableIdx = row;
    // Read before hiding, because a hidden widget loses the keyboard focus. Focus then goes to the
    // button that opened the list, so the keyboard user continues from the same place in the
    // panel.
    const bool keyboard = uFontListTableView->hasFocus();
    uFontListTableView->hide();
    if (keyboard)
        uFontListPopupBtn->setFocus();
    setFontName(row);
}

void JOVePubViewController::setFontName(int row)
{
    if (row < 0 || row >= fontArray.size())
        return;
    setFontNamePath(fontArray.at(row)->fontFamily);
    setFontButtonTitle(fontArray.at(row)->fontName);
}

void JOVePubViewController::setFontNamePath(const QString &family)
{
    if (family.isEmpty()) {
        selectedFontName = QStringLiteral("");
        selectedFontPath = QStringLiteral("");
    } else {
        // The engine serves fonts only from its cache folder and uses a family
        // only with its file, so the system's file is copied there and kept
        // as a path relative to that folder.
        const QString path = ReaderFontFile::cachedFontPath(family);
        // Name and path change together or not at all. If no cached file is available, the font
        // selected before stays in place with its own path.
        if (!path.isNull()) {
            selectedFontName = family;
            selectedFontPath = path;
        }
    }
    // showConfigView also calls this method while the panel is still hidden; the test keeps that
    // call from starting a preview before the other settings are loaded.
    if (!configMenuView->isHidden())
        onPreview();
}

void JOVePubViewController::setFontButtonTitle(const QString &title)
{
    uFontListPopupBtn->setAttributedTitle(title, Qt::white);
}

QString JOVePubViewController::getFontNameWithFontFamily(const QString &family) const
{
    // The first font with this family gives the name. A null string means that none was found,
    // which showConfigView tests for with isNull.
    for (const auto &font : fontArray) {
        if (font->fontFamily == family)
            return font->fontName;
    }
    return QString();
}

// ---------------------------------------------------------------- preview

void JOVePubViewController::onPreview()
{
    // Shows the panel's current choices on a separate page in a web view; the config in force is
    // not changed. Because panelConfig is read at the start, callers must have stored their new
    // value before this call.
    const std::shared_ptr<JOVePubConfig> shown = panelConfig();
    const bool applyGlobal = CoreDataManager::sharedInstance().m_AppInfo()->isEpubApplyGlobalConfig;
    // The footer's page numbers belong to the layout in force, not to the
    // page previewed: they stay out of sight until the panel closes.
    if (!previewHidesBookInfo) {
        previewHidesBookInfo = true;
        // The state is recorded once, on the first preview since the panel opened. A second
        // recording would find the footer already hidden, and closing would then leave it hidden.
        // isVisibleTo asks about the footer relative to rootView, so a hidden window does not
        // distort the answer.
        bookInfoShownBeforePreview = ubottomBookInfoView->isVisibleTo(rootView);
        ubottomBookInfoView->hide();
    }
    const QColor background = selectedBackColor.isEmpty() ? QColor(Qt::white) : hexColor(selectedBackColor, Qt::white, 0);
    if (uePubView)
        uePubView->setBackgroundForPreview(background);

    const int pageType = showsTwoPages() ? 2 : 1;
    // A margin step is worth 16 pixels, added to a fixed border of 50 at the sides and 70 above
    // and below. With both margins at 1.0 and a window of 1000 by 800, the frame starts at 66, 86
    // and measures 868 by 628.
    const int left = int(shown->LeftRightMargin() * 16);
    const int top = int(shown->TopBottomMargin() * 16);
    const QSize window = rootView->size();
    const QRect frame(left + 50, top + 70, window.width() - 2 * left - 100, window.height() - 2 * top - 140);

    if (uePubView) {
        const int splitWidth = frame.width();
        // The panel's config takes the place of the one in force: the second argument when the
        // settings apply to every book, the first otherwise. With two pages the text is prepared
        // for half the frame, so a width of 868 gives 434.
        const QString html = applyGlobal
                                 ? uePubView->GetCurrentHtmlForPreview(m_Config, shown, pageType == 2 ? splitWidth / 2 : splitWidth)
                                 : uePubView->GetCurrentHtmlForPreview(shown, m_GlobalConfig,
                                                                       pageType == 2 ? splitWidth / 2 : splitWidth);
        const QString folder = uePubView->GetCurrentHtmlPathForPreview();
        const std::shared_ptr<JOVePubPosition> position = uePubView->getLastReadPos();
        // If the page text, its folder or the reading position is missing, no load starts, and a
        // web view from an earlier preview keeps its page and just takes the new frame below.
        if (!html.isNull() && !folder.isEmpty() && position) {
            // Created on the first preview and reused afterwards, so the delegate is connected
            // once. rootView is the parent, which also makes it a sibling of the views it is
            // stacked against.
            if (!previewWebView) {
                previewWebView = new JOVWebView(rootView);
                previewWebView->setActionDelegate(previewDelegate_.get());
            }
            previewWebView->setGeometry(frame);
            previewWebView->setPageType(pageType);
            previewWebView->setSplitWidth(splitWidth);
            // The position and the item are set before the load begins, so they are in place when
            // it ends. previewDidFinishLoad asks the view for its item and page to find the
            // annotations that belong there.
            previewWebView->setMoveCFI(position->LastPosition());
            previewWebView->setLoadOrder(4);
            previewWebView->setCurrentSpine(position->LastSpineID());
            previewWebView->setDrawsBackground(true);
            // Shown beneath the engine view until its page is laid out: a hidden
            // page may not run the script that lays it out.
            previewWebView->show();
            previewWebView->stackUnder(uePubView);
            // The page is served through the engine's own scheme from the
            // folder of the book's page files, and from nowhere else.
            const QString page = QDir(folder).filePath(QStringLiteral(".jov_preview.html"));
            const QString base = JOVURLProtocol::percentEncodedPath(page);
            // The page's own address is the one it may load; without it the
            // web view refuses the load and shows nothing but black.
            previewWebView->setStrPath(base);
            previewWebView->setStrOrgPath(base);
            previewWebView->loadHTMLString(html, base, folder);
            uePubView->setViewHideAllForPreview(true);
        }
    }
    if (previewWebView)
        previewWebView->setGeometry(frame);
    uBlockActionBaseView->update();
    rootView->update();
}

void JOVePubViewController::previewDidStartLoad(JOVWebView *webView)
{
    // Reports from another view, or without a view, are ignored. A match also proves that
    // previewWebView is not null for the lines below.
    if (!webView || webView != previewWebView)
        return;
    // Kept alive but out of sight while it loads: a hidden page may not run
    // the script that lays it out.
    previewWebView->show();
    previewWebView->stackUnder(uePubView);
}

void JOVePubViewController::previewDidFinishLoad(JOVWebView *webView)
{
    if (!webView || webView != previewWebView)
        return;
    previewWebView->show();
    // The loaded page comes to the front, and raising the panel after it keeps the controls on
    // top. The annotations follow last, because they are placed by the item and page of the
    // finished layout.
    previewWebView->raise();
    configMenuView->raise();
    drawPreviewAnnotations(previewWebView->currentSpine(), previewWebView->currentPage(), previewWebView->geometry());
    if (previewWebView)
        previewWebView->update();
}

void JOVePubViewController::drawPreviewAnnotations(int spine, int page, const QRect &frame)
{
    // The preview shows the page as it will look: with the reader's
    // highlights and memos of the item it shows, and a memo's icon in the
    // margin beside the page that holds it, as the reading view has it.
    clearPreviewMemoIcons();
    const bool dual = showsTwoPages();
    // Iterates over its own copy of the list, so a change to m_arrAnnotation while the page is
    // being asked for highlights does not disturb the loop. QList shares its data, so the copy
    // costs little.
    const QList<std::shared_ptr<JOVePubAnnotation>> annotations = m_arrAnnotation;
    for (const auto &a : annotations) {
        // Types 2 and 3 are drawn, and type 3 alone goes on to get an icon. The item number is
        // stored as text and has to be converted before it can be compared with the page's item.
        if (!a || (a->Type() != 2 && a->Type() != 3) || a->SpineID().toInt() != spine || a->StartPos().isEmpty())
            continue;
        // The highlight is requested for both types, before the test that sorts out the memos. An
        // icon then needs an answer of at least seven fields whose first is "0"; an empty list, as
        // returned without a web view, fails that test.
        const QStringList answer = requestPreviewHighlight(*a);
        if (a->Type() != 3 || answer.size() < 7 || answer.at(0).trimmed() != QStringLiteral("0"))
            continue;
        // The page and the height come from the preview's layout, fields 2 and 4 of the answer.
        // They go into a copy, so the reader's own annotation keeps the values that belong to the
        // layout in force.
        JOVePubAnnotation placed = *a;
        placed.set_pageNo(TextValue::intValue(answer.at(2)));
        placed.setY(TextValue::intValue(answer.at(4)));
        const auto place = JOVePubMacView::memoIconPlace(placed, dual, {true, spine, page}, {}, false, frame.width(),
                                                         frame.height(), 0);
        if (!place)
            continue;
        // The place returned decides the side and the size, while the position is worked out again
        // below, since the label lies in rootView and not in the page.
        const bool left = place->frame.x() < frame.width() / 2.0;
        const int size = int(place->frame.width());
        auto *icon = new QLabel(rootView);
        icon->setPixmap(Images::named(place->image, QSize(size, size)));
        // Both sides leave a gap of 4 pixels. QRect::right() is the last column inside the frame,
        // hence the 5: a frame from 66 with width 868 ends at 933, and the icon starts at 938. On
        // the left an icon of 20 starts at 42 and ends at 61.
        icon->setGeometry(left ? frame.left() - size - 4 : frame.right() + 5, frame.top() + placed.y(), size, size);
        icon->setToolTip(a->Memo());
        icon->show();
        // Over the preview, under the settings panel like the page itself.
        icon->stackUnder(configMenuView);
        previewMemoIcons.append(icon);
    }
}

void JOVePubViewController::clearPreviewMemoIcons()
{
    // The labels are children of rootView and may have been deleted with it. QPointer then yields
    // null, and deleting null does nothing. The list is emptied afterwards so that the next page
    // starts without old entries.
    for (const QPointer<QLabel> &icon : std::as_const(previewMemoIcons))
        delete icon.data();
    previewMemoIcons.clear();
}

QStringList JOVePubViewController::requestPreviewHighlight(const JOVePubAnnotation &a)
{
    // The empty list counts as no answer: drawPreviewAnnotations finds fewer than seven fields and
    // places no icon.
    if (!previewWebView)
        return {};
    return previewWebView->highlightingHLId(a.AnnotationId(), a.StartPos(), a.EndPos(), a.Color(), a.drawType());
}

/*
 * Opens the settings dialogs over the test window and checks that what the reader does reaches the
 * settings in memory, the database and the dialog's own labels and images. Scripted services take
 * the place of the modal loop, the alerts and the folder chooser: a test queues the answers
 * beforehand and reads the recorded requests afterwards. Database triggers count the settings
 * writes, so saving too often is noticed as well as not saving. Closing is observed through a
 * delegate, and key presses are sent from inside the scripted modal call, while the dialog is
 * open.
 */
#include "ColorContrast.h"
#include "ProgramInfoViewController.h"
#include "SavePathChangeViewController.h"
#include "ShellTestSupport.h"
#include "SynchroSettingViewController.h"

#include "AlertService.h"
#include "Bundle.h"
#include "ColorPalette.h"
#include "Localized.h"
#include "ModalService.h"
#include "OpenPanelService.h"
#include "OrvelButton.h"
#include "OrvelDBTables.h"
#include "StringFormat.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

// Counts the reports instead of keeping a flag, so a dialog that told its delegate twice for one
// close would be noticed.
struct Closer : SynchroSettingViewControllerDelegate {
    int closed = 0;
    void closeButtonReturn() override { ++closed; }
};

class SettingsDialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ModalService::setShared(&modal);
        AlertService::setShared(&alerts);
        OpenPanelService::setShared(&panels);
        const QString table = OrvelDBTables::applicationInfo().name;
        // Both triggers add a row to the same table, so an insert and an update of the settings
        // count alike. The table name replaces %1 in both places, because arg() fills each
        // occurrence of the marker.
        run(QStringLiteral("create table settingsWrites(n integer);"
                           "create trigger countInsert after insert on %1 begin insert into settingsWrites values (1); end;"
                           "create trigger countUpdate after update on %1 begin insert into settingsWrites values (1); end;")
                .arg(table));
    }
    void TearDown() override
    {
        // The shared pointers refer to members of this fixture, so they are cleared before those
        // members are destroyed; otherwise the next user of a service would reach a dead object.
        ModalService::setShared(nullptr);
        AlertService::setShared(nullptr);
        OpenPanelService::setShared(nullptr);
        ShellTest::TearDown();
    }
    // Rows written to the settings table since SetUp. Opening a dialog may add to it, so tests
    // compare with a starting count where that matters.
    int writes() { return countOf(QStringLiteral("settingsWrites")); }
    // QLabel draws its text with the WindowText role of its palette.
    static QColor textColor(QLabel *label) { return label->palette().color(QPalette::WindowText); }

    ScriptedModalService modal;
    ScriptedAlertService alerts;
    ScriptedOpenPanelService panels;
};

TEST_F(SettingsDialogsTest, OpeningChoosesTheStoredRadioAndSavesOnce)
{
    // A reference to the manager's own settings object. The values have to be set before the
    // dialog is created, since it picks its radio and check images during initialisation.
    CoreDefaultInfo &info = *manager().m_AppInfo();
    info.epubShowInfoType = 1;
    info.isSyncLastReadInfo = false;
    info.isPdfApplyGlobalConfig = true;
    std::unique_ptr<SynchroSettingViewController> dialog(
        SynchroSettingViewController::initWithNibName(QStringLiteral("SynchroSettingViewController"), window.get()));
    // Initialisation writes the settings exactly once, although it has several controls to set up.
    EXPECT_EQ(writes(), 1);
    // The image and the checked state are separate properties of the button, so both are looked
    // at; the image is what the reader sees.
    EXPECT_EQ(dialog->pageRadioButton->normalImageName(), SynchroSettingViewController::RadioOn);
    EXPECT_TRUE(dialog->pageRadioButton->isChecked());
    EXPECT_EQ(dialog->bookTitleRadioButton->normalImageName(), SynchroSettingViewController::RadioOff);
    EXPECT_EQ(textColor(dialog->pageRadioButtonText), colorWithHexValue(0x0070BD, 1.0));
    EXPECT_EQ(textColor(dialog->allRadioButtonText), colorWithHexValue(SynchroSettingViewController::OtherTextColor, 1.0));
    EXPECT_GE(ColorContrast::ratio(textColor(dialog->allRadioButtonText), Qt::white), ColorContrast::LegibleRatio)
        << "a choice not taken still reads on the dialog's white";
    EXPECT_EQ(dialog->checkButton->normalImageName(), SynchroSettingViewController::CheckOff)
        << "the stored value corrects set-up's image";
    EXPECT_EQ(dialog->pdfCheckButton->normalImageName(), SynchroSettingViewController::CheckOn);

    // The call returns because the scripted service runs the modal part, so the window's flags,
    // modality and size can be read afterwards.
    dialog->show();
    EXPECT_EQ(modal.shown.size(), 1);
    EXPECT_TRUE(dialog->window()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog->window()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->window()->size(), QSize(450, 413));
}

TEST_F(SettingsDialogsTest, ClicksSaveAtOnce)
{
    std::unique_ptr<SynchroSettingViewController> dialog(
        SynchroSettingViewController::initWithNibName(QStringLiteral("x"), window.get()));
    CoreDefaultInfo &info = *manager().m_AppInfo();
    const bool before = info.isEpubApplyGlobalConfig;
    // Taken after the dialog is created, because opening it writes once by itself.
    const int start = writes();
    dialog->epubCheckButton->click();
    EXPECT_NE(info.isEpubApplyGlobalConfig, before);
    dialog->epubCheckButton->click();
    EXPECT_EQ(info.isEpubApplyGlobalConfig, before);
    // Each click is saved on its own, even though the second one brings back the value the first
    // one changed.
    EXPECT_EQ(writes(), start + 2);

    dialog->allRadioButton->click();
    EXPECT_EQ(info.epubShowInfoType, 2);
    dialog->allRadioButton->click();
    EXPECT_EQ(info.epubShowInfoType, 2);
    EXPECT_TRUE(dialog->allRadioButton->isChecked()) << "a second click keeps the choice";
    // Clicking the radio that is already chosen keeps the value 2 but still writes: two check
    // clicks and two radio clicks make four writes.
    EXPECT_EQ(writes(), start + 4);

    Closer closer;
    dialog->setDelegate(&closer);
    dialog->closeButtonPress();
    EXPECT_EQ(closer.closed, 1);
}

TEST_F(SettingsDialogsTest, BooksFolder)
{
    CoreDataManager &m = manager();
    std::unique_ptr<SavePathChangeViewController> dialog(
        SavePathChangeViewController::initWithNibName(QStringLiteral("x"), window.get()));
    EXPECT_EQ(dialog->basicSavePathLabel->text(), m.m_BookDataBasePath());
    // An empty m_BookDataPath means that the default folder is in force, and the label then shows
    // that folder.
    EXPECT_EQ(dialog->currentSavePathLabel->text(), m.m_BookDataPath().isEmpty() ? m.m_BookDataBasePath()
                                                                                  : m.m_BookDataPath());

    const QString other = TestEnvironment::freshFolder(QStringLiteral("OtherBooks"));
    // The outer list holds one answer for each opening of the chooser, and the inner list holds
    // the paths picked. An empty inner list, used further down, is a cancelled chooser.
    panels.choices = {QStringList{other}};
    dialog->otherPathnoButtonPress();
    ASSERT_EQ(panels.shown.size(), 1);
    EXPECT_FALSE(panels.shown.first().canChooseFiles);
    EXPECT_TRUE(panels.shown.first().canChooseDirectories);
    EXPECT_EQ(panels.shown.first().title, Localized::string(QStringLiteral("savePathTitle")));
    // An accepted folder must reach three places: the label, the manager's path and the stored
    // settings.
    EXPECT_EQ(dialog->currentSavePathLabel->text(), other);
    EXPECT_EQ(m.m_BookDataPath(), other);
    EXPECT_EQ(m.m_AppInfo()->nowSavePath, other);
    EXPECT_TRUE(alerts.shown.isEmpty());

    panels.choices = {QStringList{}};
    dialog->otherPathnoButtonPress();
    EXPECT_EQ(m.m_BookDataPath(), other) << "cancel changes nothing";

    // A path below the folder just made, which nothing has created.
    const QString missing = other + QStringLiteral("/not-there");
    panels.choices = {QStringList{missing}};
    dialog->otherPathnoButtonPress();
    EXPECT_EQ(m.m_BookDataPath(), other) << "a folder that is not there is refused";
    EXPECT_EQ(dialog->currentSavePathLabel->text(), other);
    // One alert in total, raised for the missing folder. The cancelled chooser before it must
    // therefore have raised none.
    EXPECT_EQ(alerts.shown.size(), 1);

    dialog->basicPathButtonPress();
    EXPECT_EQ(m.m_BookDataPath(), m.m_BookDataBasePath());
    EXPECT_EQ(dialog->currentSavePathLabel->text(), m.m_BookDataBasePath());
}

TEST_F(SettingsDialogsTest, ReadOnlyFolderIsRefused)
{
    CoreDataManager &m = manager();
    std::unique_ptr<SavePathChangeViewController> dialog(
        SavePathChangeViewController::initWithNibName(QStringLiteral("x"), window.get()));
    const QString before = m.m_BookDataPath();
    const QString locked = TestEnvironment::freshFolder(QStringLiteral("ReadOnlyBooks"));
    // Without the write permission the folder can be listed and entered, but an ordinary user
    // cannot create a file in it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // The super-user writes into any folder whatever its mode; no one makes
    // files in the process file system's folder.
    const bool superUser = QFile(locked + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
    const QString readOnly = superUser ? QStringLiteral("/proc") : locked;
    ASSERT_TRUE(QFileInfo(readOnly).isDir());
    // From here the test is the same for both kinds of user: whichever folder was selected exists
    // but takes no new file, so it must be refused for that reason and not for being absent.
    panels.choices = {QStringList{readOnly}};
    dialog->otherPathnoButtonPress();
    // Puts the write permission back, without which an ordinary user could not remove files from
    // the folder either.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(m.m_BookDataPath(), before);
    EXPECT_EQ(dialog->currentSavePathLabel->text(), before.isEmpty() ? m.m_BookDataBasePath() : before);
    EXPECT_EQ(alerts.shown.size(), 1);
}

TEST_F(SettingsDialogsTest, VersionText)
{
    struct Case {
        const char *name;
        QString shortVersion;
        int build;
        QString expected;
    };
    // The build number is padded with zeros to three digits and joined to the short version
    // without a separator: 2.1 and 7 give 2.1007, while 1234 already has more than three digits
    // and gives 2.11234.
    const Case cases[] = {
        {"short build padded", QStringLiteral("2.1"), 7, QStringLiteral("2.1007")},
        {"long build as it is", QStringLiteral("2.1"), 1234, QStringLiteral("2.11234")},
        {"no build", QStringLiteral("2.1"), 0, QStringLiteral("2.1000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bundle::versionText(c.shortVersion, c.build), c.expected);
        EXPECT_EQ(ProgramInfoViewController::versionLabelText(c.shortVersion, c.build),
                  StringFormat::format(Localized::string(QStringLiteral("VersionTextFormat")), c.expected));
    }
    std::unique_ptr<ProgramInfoViewController> about(
        ProgramInfoViewController::initWithNibName(QStringLiteral("x"), window.get()));
    EXPECT_TRUE(about->versionLabel->text().contains(Bundle::versionText()));
    // An empty nib name makes the factory return null, so there is no controller to own here.
    EXPECT_EQ(ProgramInfoViewController::initWithNibName(QString(), window.get()), nullptr);
}

TEST_F(SettingsDialogsTest, NoGreyBandAboveTheTitleBar)
{
    // The view sits at the bottom of its taller window: from the window's top
    // edge down through the title bar the dialog reads as one dark bar.
    std::unique_ptr<ModalViewController> dialogs[] = {
        std::unique_ptr<ModalViewController>(SynchroSettingViewController::initWithNibName(QStringLiteral("x"), window.get())),
        std::unique_ptr<ModalViewController>(SavePathChangeViewController::initWithNibName(QStringLiteral("x"), window.get())),
        std::unique_ptr<ModalViewController>(ProgramInfoViewController::initWithNibName(QStringLiteral("x"), window.get())),
    };
    for (const auto &dialog : dialogs) {
        QImage shot;
        // The picture has to be taken inside the modal call, while the window is up with its final
        // layout. The handler is set anew for each dialog because it writes into that round's own
        // image.
        modal.respond = [&shot](QDialog &window) {
            shot = window.grab().toImage();
            return 0;
        };
        dialog->show();
        ASSERT_FALSE(shot.isNull());
        // The height by which the window exceeds its view. It must be above zero, or there would
        // be no strip over the title bar to examine.
        const int band = shot.height() - dialog->view()->height();
        ASSERT_GT(band, 0);
        // Samples the first, middle and last rows of the strip and one row inside the view; a
        // strip of 20 rows would give 0, 10, 19 and 25. The mask drops the alpha byte, so the
        // colours alone are compared.
        for (int y : {0, band / 2, band - 1, band + 5})
            EXPECT_EQ(shot.pixelColor(shot.width() / 2, y).rgb() & 0xFFFFFF, ModalViewController::TitleBarColor)
                << "row " << y << " of " << dialog->view()->metaObject()->className();
    }
}

TEST_F(SettingsDialogsTest, ReturnPressesTheButtonInFocusAndEscapeIsTheCloseButton)
{
    std::unique_ptr<SynchroSettingViewController> dialog(
        SynchroSettingViewController::initWithNibName(QStringLiteral("x"), window.get()));
    Closer closer;
    dialog->setDelegate(&closer);
    CoreDefaultInfo &info = *manager().m_AppInfo();
    const bool before = info.isPdfApplyGlobalConfig;
    // Runs while show() is in progress. Keys go to the window's own focus widget, which is known
    // even when the window is not the active one.
    modal.respond = [&](QDialog &window) {
        dialog->pdfCheckButton->setFocus();
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        EXPECT_NE(info.isPdfApplyGlobalConfig, before) << "Return on a check button ticks it";
        dialog->yesButton->setFocus();
        // Key_Enter with the keypad modifier is the Enter of the numeric keypad, a different key
        // code from Key_Return used above.
        QTest::keyClick(window.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        return int(QDialog::Accepted);
    };
    dialog->show();
    EXPECT_EQ(closer.closed, 1) << "Enter on the confirm button closes the dialog through its delegate";

    modal.respond = [](QDialog &window) {
        // Escape is sent to the window itself, not to a particular control. The same dialog is
        // shown a second time, so the count must go from 1 to 2.
        QTest::keyClick(&window, Qt::Key_Escape);
        return int(QDialog::Rejected);
    };
    dialog->show();
    EXPECT_EQ(closer.closed, 2) << "Escape closes the dialog as its close button does";
}

TEST_F(SettingsDialogsTest, AClickOnAChoiceWordsClicksItsButton)
{
    std::unique_ptr<SynchroSettingViewController> dialog(
        SynchroSettingViewController::initWithNibName(QStringLiteral("x"), window.get()));
    CoreDefaultInfo &info = *manager().m_AppInfo();
    const bool before = info.isSyncLastReadInfo;
    // Finds the words by position, 60 pixels right of the check button's centre. geometry() is
    // relative to the button's parent and childAt() to the view, so the two agree as long as the
    // button lies directly in the view. The cast gives null if something other than a label is
    // there, and the assertion stops the test.
    auto *words = qobject_cast<QLabel *>(dialog->view()->childAt(dialog->checkButton->geometry().center()
                                                                  + QPoint(60, 0)));
    ASSERT_TRUE(words);
    QTest::mouseClick(words, Qt::LeftButton);
    EXPECT_NE(info.isSyncLastReadInfo, before);
    EXPECT_EQ(dialog->checkButton->normalImageName(),
              before ? SynchroSettingViewController::CheckOff : SynchroSettingViewController::CheckOn);

    QTest::mouseClick(dialog->allRadioButtonText, Qt::LeftButton);
    EXPECT_EQ(info.epubShowInfoType, 2);
    EXPECT_TRUE(dialog->allRadioButton->isChecked());
}

TEST_F(SettingsDialogsTest, TheFolderChooserOpensInTheFolderInForce)
{
    CoreDataManager &m = manager();
    std::unique_ptr<SavePathChangeViewController> dialog(
        SavePathChangeViewController::initWithNibName(QStringLiteral("x"), window.get()));
    // Puts the default folder in force first, so the first chooser has a known place to open in.
    dialog->basicPathButtonPress();
    const QString other = TestEnvironment::freshFolder(QStringLiteral("ChooserStart"));
    // The first opening picks a folder and the second is cancelled; the second still records the
    // directory it was opened with.
    panels.choices = {QStringList{other}, QStringList{}};
    dialog->otherPathnoButtonPress();
    dialog->otherPathnoButtonPress();
    ASSERT_EQ(panels.shown.size(), 2);
    EXPECT_EQ(panels.shown.at(0).directory, m.m_BookDataBasePath()) << "first the default folder";
    EXPECT_EQ(panels.shown.at(1).directory, other) << "then the folder chosen";
}

} // namespace

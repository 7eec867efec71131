#include "SettingsViewController.h"
#include "ShellTestSupport.h"

#include "ComicFixture.h"
#include "LibraryUserBookImporter.h"
#include "OpenPanelService.h"
#include "PdfFixture.h"
#include "UserBookInstallManager.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Host : SettingsViewControllerDelegate {
    int removed = 0, reload = 0;
    void SettingsViewControllerShouldRemove(SettingsViewController *) override { ++removed; }
    void SettingsViewControllerShouldReloadBookshelf(SettingsViewController *) override { ++reload; }
};

// The hub as the application builds it: no importer handed in, so the
// reader's files go to the library's own-file import.
class LibraryImportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        manager().LoadDataAsync(nullptr);
        ASSERT_TRUE(manager().GetDefaultBookShlef());
        UserBookInstallManager::resetSharedInstanceForTests();
        OpenPanelService::setShared(&panels);
        SettingsView::setImportStepInterval(0);
        controller.reset(SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"),
                                                                 window.get()));
        controller->setDelegate(&host);
        ASSERT_TRUE(picked.isValid());
    }
    void TearDown() override
    {
        controller.reset();
        SettingsView::setImportStepInterval(1.0);
        OpenPanelService::setShared(nullptr);
        UserBookInstallManager::resetSharedInstanceForTests();
        ShellTest::TearDown();
    }
    QString pick(const QString &name) { return QDir(picked.path()).filePath(name); }

    ScriptedOpenPanelService panels;
    Host host;
    QTemporaryDir picked;
    std::unique_ptr<SettingsViewController> controller;
};

TEST_F(LibraryImportTest, ChosenFilesAreInstalledInTheLibrary)
{
    ASSERT_TRUE(PdfFixture::standard().write(pick(QStringLiteral("manual.pdf"))));
    ZipFixture comic;
    comic.add("p1.png", ComicFixture::pageImage(1, QSize(60, 90), "png"))
        .add("p2.png", ComicFixture::pageImage(2, QSize(60, 90), "png"));
    ASSERT_TRUE(comic.write(pick(QStringLiteral("strip.zip"))));
    ASSERT_TRUE(TestEnvironment::writeFile(pick(QStringLiteral("notes.txt")), "plain text"));
    panels.choices = {QStringList{pick(QStringLiteral("manual.pdf")), pick(QStringLiteral("notes.txt")),
                                  pick(QStringLiteral("strip.zip"))}};

    controller->view()->userBookAddViewCall();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.reload > 0; }, 10000));

    QMap<QString, std::shared_ptr<CoreBookInfo>> byType;
    for (const std::shared_ptr<CoreBookInfo> &book : manager().m_BookList())
        byType.insert(book->contentsType, book);
    ASSERT_EQ(byType.keys(), (QStringList{QStringLiteral("COMIC"), QStringLiteral("PDF")}));
    const auto pdf = byType.value(QStringLiteral("PDF"));
    EXPECT_EQ(pdf->title, QStringLiteral("manual.pdf"));
    EXPECT_TRUE(QFileInfo(pdf->savePath).isFile());
    EXPECT_TRUE(pdf->savePath.startsWith(manager().m_BookDataPath() + u'/'));
    const auto strip = byType.value(QStringLiteral("COMIC"));
    EXPECT_TRUE(QFileInfo(QDir(strip->savePath).filePath(QStringLiteral("p2.png"))).isFile());
    for (const auto &book : byType)
        EXPECT_TRUE(manager().GetDefaultBookShlef()->bookList.contains(book));
    EXPECT_FALSE(controller->view()->fileWarningAlert) << "the comic was accepted";
    EXPECT_EQ(host.reload, 1);
}

} // namespace

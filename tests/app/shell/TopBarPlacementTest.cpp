#include "MainWindowTestSupport.h"

#include "ColorContrast.h"
#include "DownloadView.h"
#include "DownloadViewController.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "SettingsView.h"
#include "SettingsViewController.h"

#include <QLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>

// The main window's top bar as a reader meets it: the window fits the
// screen, every top-bar button lies inside it, and the panels the buttons
// open appear under their button, inside the window.
namespace {

// The rectangle of `widget` in the coordinates of `view`.
QRect rectIn(const QWidget *widget, const QWidget *view)
{
    return QRect(widget->mapTo(view, QPoint(0, 0)), widget->size());
}

class TopBarPlacementTest : public MainWindowTest {
protected:
    void startAt(const QSize &size)
    {
        installFactories();
        startWindow();
        mainWindow->resize(size);
        mainWindow->layout()->activate();
        main().view()->layout()->activate();
        main().topBar->layout()->activate();
    }

    QList<OrvelButton *> topBarButtons()
    {
        return {main().goBookStoreButton, main().accountAdminButton, main().setupButton, main().downloadButton};
    }

    // A panel opened by `button` lies inside the covered view, starts just
    // below the button and overlaps it sideways.
    void expectBelowButton(const QWidget *panel, const QWidget *button)
    {
        const QRect view = main().view()->rect();
        const QRect placed = rectIn(panel, main().view());
        const QRect under = rectIn(button, main().view());
        EXPECT_TRUE(view.contains(placed)) << "panel " << placed.x() << "," << placed.y() << " " << placed.width()
                                           << "x" << placed.height() << " outside " << view.width() << "x"
                                           << view.height();
        EXPECT_GE(placed.top(), under.bottom());
        EXPECT_LE(placed.top(), under.bottom() + 12);
        EXPECT_LT(placed.left(), under.right());
        EXPECT_GT(placed.right(), under.left());
    }
};

TEST_F(TopBarPlacementTest, PanelsOpenBelowTheirButtonInsideTheWindow)
{
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(1024, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        TearDown();
        SetUp();
        startAt(size);

        main().onSettingsMenu(main().setupButton);
        ASSERT_TRUE(main().settingsViewController());
        SettingsView *hub = main().settingsViewController()->view();
        EXPECT_TRUE(hub->isVisibleTo(mainWindow.get()));
        EXPECT_EQ(hub->size(), QSize(SettingsViewController::kWidth, SettingsViewController::kHeight));
        expectBelowButton(hub, main().setupButton);
        main().SettingsViewControllerShouldRemove(main().settingsViewController());

        main().onDownloadView(main().downloadButton);
        ASSERT_TRUE(main().downloadViewController());
        DownloadView *panel = main().downloadViewController()->selfView();
        EXPECT_TRUE(panel->isVisibleTo(mainWindow.get()));
        EXPECT_EQ(panel->size(), QSize(DownloadViewController::kWidth, DownloadViewController::kHeight));
        expectBelowButton(panel, main().downloadButton);
    }
}

// The window changes size under an open panel (made as small as it goes,
// made larger, maximised and restored): the panel keeps to its button and
// stays inside the window.
TEST_F(TopBarPlacementTest, AnOpenPanelFollowsItsButtonWhenTheWindowChangesSize)
{
    startAt(QSize(1280, 800));
    const QSize least = mainWindow->minimumSizeHint().expandedTo(mainWindow->minimumSize());
    const auto resizeTo = [this](const QSize &size) {
        mainWindow->resize(size);
        mainWindow->layout()->activate();
        main().view()->layout()->activate();
        main().topBar->layout()->activate();
        settle();
    };
    main().onSettingsMenu(main().setupButton);
    ASSERT_TRUE(main().settingsViewController());
    for (const QSize size : {least, QSize(1600, 1000), QSize(1920, 1080), QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("settings %1x%2").arg(size.width()).arg(size.height()).toStdString());
        resizeTo(size);
        expectBelowButton(main().settingsViewController()->view(), main().setupButton);
    }
    main().SettingsViewControllerShouldRemove(main().settingsViewController());

    main().onDownloadView(main().downloadButton);
    ASSERT_TRUE(main().downloadViewController());
    for (const QSize size : {QSize(1920, 1080), least, QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("downloads %1x%2").arg(size.width()).arg(size.height()).toStdString());
        resizeTo(size);
        expectBelowButton(main().downloadViewController()->selfView(), main().downloadButton);
    }
}

TEST_F(TopBarPlacementTest, APanelNearTheWindowEdgeIsKeptInside)
{
    // A button at the right edge of its view: the hub asked for (right − 180)
    // would reach 220 px past it.
    QWidget view;
    view.resize(900, 600);
    QWidget bar(&view);
    bar.setGeometry(0, 0, 900, 60);
    QWidget button(&bar);
    button.setGeometry(860, 12, 36, 36);
    std::unique_ptr<SettingsViewController> hub(
        SettingsViewController::initWithNibName(QStringLiteral("SettingsViewController"), &view, &button));
    const QRect placed = hub->view()->geometry();
    EXPECT_EQ(placed, QRect(500, 53, 400, 355));

    std::unique_ptr<DownloadViewController> downloads(
        DownloadViewController::initWithNibName(QStringLiteral("DownloadViewController"), &view, &button));
    EXPECT_EQ(downloads->selfView()->geometry(), QRect(500, 53, 400, 355));
}

TEST_F(TopBarPlacementTest, TheWindowNeverDemandsMoreThanTheScreen)
{
    struct Case {
        const char *name;
        QSize available;  // logical pixels of the screen's free area
    };
    const Case cases[] = {
        {"1600x1000 at scale 2", QSize(800, 500)},
        {"1280x800 at scale 1.5", QSize(853, 533)},
        {"1280x800", QSize(1280, 800)},
        {"1600x1000", QSize(1600, 1000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        installFactories();
        startWindow();
        mainWindow->fitToScreen(c.available);
        mainWindow->layout()->activate();

        const MainWindow::Fit fit = MainWindow::fitFor(c.available);
        EXPECT_LE(fit.size.width(), c.available.width());
        EXPECT_LE(fit.size.height(), c.available.height());
        EXPECT_EQ(mainWindow->size(), fit.size);
        const QSize least = mainWindow->minimumSizeHint().expandedTo(mainWindow->minimumSize());
        EXPECT_LE(least.width(), fit.size.width());
        EXPECT_LE(least.height(), fit.size.height());
        // Where the screen has room, the window keeps its usual size.
        if (c.available.width() >= 1600) {
            EXPECT_EQ(mainWindow->size(), QSize(1280, 800));
        }

        // At its least size every top-bar button is wholly inside the window
        // and clear of the others.
        mainWindow->resize(least);
        mainWindow->layout()->activate();
        main().view()->layout()->activate();
        main().topBar->layout()->activate();
        const QRect window = main().view()->rect();
        QList<QRect> taken;
        for (OrvelButton *button : topBarButtons()) {
            const QRect placed = rectIn(button, main().view());
            EXPECT_TRUE(window.contains(placed)) << button->objectName().toStdString();
            for (const QRect &other : std::as_const(taken))
                EXPECT_FALSE(placed.intersects(other)) << button->objectName().toStdString();
            taken.append(placed);
        }
    }
}

TEST_F(TopBarPlacementTest, PictureButtonsNameTheirAction)
{
    startAt(QSize(1280, 800));
    const auto tip = [](const char *key) { return Localized::string(QLatin1String(key)); };
    EXPECT_EQ(main().goBookStoreButton->toolTip(), tip("GoBookStoreTip"));
    EXPECT_EQ(main().setupButton->toolTip(), tip("SettingsMenuTip"));
    EXPECT_EQ(main().downloadButton->toolTip(), tip("DownloadListTip"));
    EXPECT_EQ(main().accountAdminButton->toolTip(), tip("AccountLoginTip"));
    signIn(CoreDataManager::StoreAccountId, QStringLiteral("reader01"), QStringLiteral("U-77"));
    main().setAccountAdminButtonImage();
    EXPECT_EQ(main().accountAdminButton->toolTip(), tip("AccountMyAccountTip"));
    // Every tooltip is a real text, not a key left untranslated.
    for (OrvelButton *button : topBarButtons())
        EXPECT_FALSE(button->toolTip().contains(QLatin1String("Tip"))) << button->objectName().toStdString();
}

// The download progress under its button: empty at rest, it stays in the
// bar's dark ground instead of reading as a bright mark under the button;
// filled, it shows plainly.
TEST_F(TopBarPlacementTest, TheRestingDownloadBarKeepsToTheGroundAndAFullOneShows)
{
    startAt(QSize(1280, 800));
    QProgressBar *bar = main().downloadButtonProgressBar;
    ASSERT_TRUE(bar);
    const QPoint barMiddle = bar->mapTo(main().view(), bar->rect().center());
    const QPoint groundAt = main().topBar->mapTo(main().view(), QPoint(2, 2));
    QColor ground;
    const auto middle = [&] {
        const QImage shot = main().view()->grab().toImage();
        ground = shot.pixelColor(groundAt);
        return shot.pixelColor(barMiddle);
    };
    bar->setValue(0);
    const QColor resting = middle();
    EXPECT_LT(ColorContrast::ratio(resting, ground), 2.5) << resting.name().toStdString();
    bar->setValue(100);
    const QColor full = middle();
    EXPECT_GE(ColorContrast::ratio(full, ground), 3.0) << full.name().toStdString();
}

} // namespace

// The screen tour's checker, shown deliberately bad widgets on a real
// display: each fault is found under its own name, and a sound window gives
// no finding at all, so that a checker that finds nothing, or everything,
// cannot pass.
#include "ScreenChecks.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using ScreenChecks::Checker;
using ScreenChecks::Expectations;

// Sets both text roles, WindowText for labels and frames and ButtonText for push buttons, so one
// call suits either kind. Children without colours of their own inherit the palette, but not the
// background fill set at the end.
void paint(QWidget *w, const QColor &ground, const QColor &text)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    w->setPalette(palette);
    // A plain child widget does not fill its ground from the palette by itself; without this the
    // parent would show through and the colour given would never reach the screen.
    w->setAutoFillBackground(true);
}

// The geometry is in the parent's coordinates and no layout adjusts it, so a text too big for it
// stays cut. The parent owns the label.
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

// A settings panel's title bar and a colour swatch, each painting its
// ground, with nothing painted between them.
void panelParts(QWidget *panel)
{
    QLabel *title = label(panel, QStringLiteral("Panel title"), QRect(0, 0, panel->width(), 36));
    paint(title, QColor(0x0e, 0x88, 0xdd), Qt::black);
    auto *swatch = new QFrame(panel);
    // With a 320x200 panel the title covers y 0 to 35 and the swatch y 160 to 189, which leaves
    // the band from 36 to 159 unpainted. The see-through cases put their content behind that band.
    swatch->setGeometry(10, panel->height() - 40, 30, 30);
    paint(swatch, QColor(0xf5, 0xe6, 0xc8), Qt::black);
}

// One row of the table: build runs on a fresh window that is not yet shown, and the row passes
// when at least one finding carries exactly the name in check. Further findings do no harm.
struct BadWidget {
    const char *fault;
    const char *check;  // the finding it must give
    // Builds the fault in the window and fills in what the state expects.
    std::function<void(QWidget &window, Expectations &expected)> build;
};

const BadWidget badWidgets[] = {
    {"grey text on grey", "contrast",
     [](QWidget &window, Expectations &) {
         // Grey levels 136 and 112 give a contrast ratio of only about 1.4 to 1.
         QLabel *l = label(&window, QStringLiteral("Hardly legible words"), QRect(20, 20, 300, 30));
         paint(l, QColor(0x88, 0x88, 0x88), QColor(0x70, 0x70, 0x70));
     }},
    {"a button under a panel beside it", "covered",
     [](QWidget &window, Expectations &) {
         auto *button = new QPushButton(QStringLiteral("Press me"), &window);
         button->setGeometry(20, 20, 120, 32);
         auto *panel = new QFrame(&window);
         // The button spans x 20 to 139 and the panel starts at x 60, so the right 80 of the
         // button's 120 pixels are hidden and the left 40 stay in sight.
         panel->setGeometry(60, 10, 200, 60);
         paint(panel, Qt::white, Qt::black);
         panel->raise();
     }},
    {"a line cut at its label's edge", "text-cut",
     [](QWidget &window, Expectations &) {
         label(&window, QStringLiteral("A title far longer than its label"), QRect(20, 20, 60, 30));
     }},
    {"a message whose wrapped lines are cut", "text-cut",
     [](QWidget &window, Expectations &) {
         QLabel *l = label(&window,
                           QStringLiteral("Every book downloaded with this account will be deleted from this "
                                          "computer, and the reading positions with them. Continue?"),
                           QRect(20, 20, 160, 24));
         // With wrapping on, the width is no longer the fault: the message runs to several lines
         // in a label 24 pixels high. Top alignment keeps the first line in view and cuts those
         // after it.
         l->setWordWrap(true);
         l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
     }},
    {"a text cut short with no tooltip", "elided",
     [](QWidget &window, Expectations &) {
         // Created empty because the shortening needs the label's own font metrics and width. The
         // label then holds the already shortened string, so nothing is clipped at its edge and
         // the missing tooltip is what remains wrong.
         QLabel *l = label(&window, QString(), QRect(20, 20, 120, 30));
         l->setText(l->fontMetrics().elidedText(QStringLiteral("Back to page 70 where you were reading"),
                                                Qt::ElideRight, l->contentsRect().width()));
     }},
    {"a panel the page shows through", "see-through",
     [](QWidget &window, Expectations &expected) {
         // In the panel's coordinates this label lies at y 70 to 99, inside the band that
         // panelParts leaves unpainted.
         label(&window, QStringLiteral("Words of the page below"), QRect(30, 80, 260, 30));
         auto *panel = new QWidget(&window);  // paints no ground of its own
         panel->setGeometry(10, 10, 320, 200);
         panelParts(panel);
         panel->raise();
         expected.panels.append({QStringLiteral("settings panel"), panel});
     }},
    {"a panel over a drawn page (no widget text below)", "see-through",
     [](QWidget &window, Expectations &expected) {
         QPixmap page(320, 200);
         page.fill(Qt::white);
         {
             // The inner block destroys the painter, and so ends the painting, before the pixmap
             // is handed to the label.
             QPainter painter(&page);
             for (int y = 10; y < 200; y += 16)
                 painter.fillRect(10, y, 280, 6, Qt::black);  // lines of a page's text
         }
         // The picture has the same rectangle as the panel above it, so its dark bars show through
         // the unpainted band although no widget there holds any text.
         auto *picture = new QLabel(&window);
         picture->setPixmap(page);
         picture->setGeometry(10, 10, 320, 200);
         auto *panel = new QWidget(&window);
         panel->setGeometry(10, 10, 320, 200);
         panelParts(panel);
         panel->raise();
         expected.panels.append({QStringLiteral("settings panel"), panel});
     }},
    {"texts of the screen below through a view over it", "see-through",
     [](QWidget &window, Expectations &expected) {
         label(&window, QStringLiteral("Words of the screen below"), QRect(30, 80, 260, 30));
         auto *viewer = new QWidget(&window);  // paints no ground of its own
         viewer->setGeometry(10, 10, 400, 200);
         viewer->raise();
         // Listed under opaque, not panels: this view has no painted parts of its own, and the
         // label below lies wholly within its rectangle.
         expected.opaque.append({QStringLiteral("viewer"), viewer});
     }},
    {"a pane title in another colour than its look gives", "ink",
     [](QWidget &window, Expectations &expected) {
         auto *pane = new QFrame(&window);
         pane->setGeometry(10, 10, 400, 120);
         paint(pane, QColor(0x59, 0x67, 0x78), Qt::white);
         QLabel *title = label(pane, QStringLiteral("The Waste Land"), QRect(20, 20, 300, 30));
         QFont font = title->font();
         font.setPixelSize(16);
         title->setFont(font);
         // The copy starts from the colours the title inherited from the pane; setting it back
         // overrides the inherited white for this label alone.
         QPalette palette = title->palette();
         palette.setColor(QPalette::WindowText, QColor(0xff, 0xd7, 0x00));  // legible, but not the look's white
         title->setPalette(palette);
         expected.inks.append({QStringLiteral("pane title"), title, Qt::white});
     }},
    {"a table with Qt's own numbered headers", "default-header",
     [](QWidget &window, Expectations &) {
         // No header labels are set, so Qt falls back to section numbers: 1 and 2 across, 1 to 3
         // down. The view does not own its model, hence the window as its parent.
         auto *model = new QStandardItemModel(3, 2, &window);
         for (int r = 0; r < 3; ++r)
             for (int c = 0; c < 2; ++c)
                 model->setItem(r, c, new QStandardItem(QStringLiteral("cell %1 %2").arg(r).arg(c)));
         auto *table = new QTableView(&window);
         table->setModel(model);
         table->setGeometry(20, 20, 400, 200);
     }},
};

class ScreenChecksTest : public ::testing::Test {
protected:
    // Runs before each test and is also called by hand for each row of the bad-widget table, so it
    // must always leave a new, empty window.
    void SetUp() override
    {
        // Skipping here also keeps the test body from running, so the tests never meet a null
        // window on another platform.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the checker reads the display's pixels (run it under xvfb-run)";
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("checker"));
        paint(window.get(), Qt::white, Qt::black);
        window->setGeometry(40, 40, 600, 400);
    }

    // Widgets must be in place before this call, because showing the window shows the children it
    // has by then. The window must outlive the call, since the expectations refer to its widgets.
    QList<ScreenChecks::Finding> check(const Expectations &expected)
    {
        window->show();
        window->raise();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        // The condition never holds, so this is a plain settling time: an exposed window need not
        // have finished painting, and the checker reads pixels.
        TestEnvironment::runUntil([] { return false; }, 300);
        Checker checker(window.get());
        // The size name is fixed text matching the 600x400 set in SetUp; change the two together.
        checker.check(QStringLiteral("600x400"), QStringLiteral("test"), expected);
        return checker.findings;
    }

    static QString describe(const QList<ScreenChecks::Finding> &findings)
    {
        QStringList out;
        for (const auto &f : findings)
            out.append(f.check + QStringLiteral(": ") + f.widget + QStringLiteral(" — ") + f.value);
        return out.join(QLatin1Char('\n'));
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(ScreenChecksTest, ASoundWindowGivesNoFinding)
{
    auto *layout = new QVBoxLayout(window.get());
    auto *heading = new QLabel(QStringLiteral("A heading in black"));
    QFont font = heading->font();
    font.setPixelSize(16);
    heading->setFont(font);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Black words on a white ground")));
    auto *wrapped = new QLabel(QStringLiteral("A longer message wraps onto several lines and every one of "
                                              "them is shown whole, as an alert's message must be."));
    wrapped->setWordWrap(true);
    layout->addWidget(wrapped);
    // Ends in an ellipsis that belongs to the text, which must not be taken for a shortened one.
    layout->addWidget(new QLabel(QStringLiteral("Loading\u2026")));
    auto *button = new QPushButton(QStringLiteral("Continue"));
    layout->addWidget(button);
    auto *panel = new QFrame;
    paint(panel, QColor(0xf0, 0xf0, 0xf0), Qt::black);
    // The title inside is not in a layout, so the frame gets no height from it and needs a
    // minimum.
    panel->setMinimumHeight(60);
    new QLabel(QStringLiteral("Panel title"), panel);
    layout->addWidget(panel);
    Expectations expected;
    expected.panels.append({QStringLiteral("panel"), panel});
    expected.inks.append({QStringLiteral("heading"), heading, Qt::black});
    const auto findings = check(expected);
    EXPECT_TRUE(findings.isEmpty()) << describe(findings).toStdString();
}

// A view over a screen with white texts, with dark texts of its own on its
// white ground where they lie: what is below does not show.
TEST_F(ScreenChecksTest, AViewWithTextsOfItsOwnOverLightTextsHidesThem)
{
    auto *sidebar = new QFrame(window.get());
    sidebar->setGeometry(0, 0, 240, 300);
    paint(sidebar, QColor(0x2a, 0x36, 0x46), QColor(0xfa, 0xfa, 0xfa));
    label(sidebar, QStringLiteral("Books to read 1600x1000"), QRect(10, 60, 220, 30));
    auto *viewer = new QFrame(window.get());
    viewer->setGeometry(0, 0, 600, 400);
    paint(viewer, Qt::white, QColor(0x33, 0x33, 0x33));
    // The note spans x 10 to 309 and y 50 to 109, enclosing the sidebar's label at x 10 to 229 and
    // y 60 to 89, so dark text is drawn right where the light text lies hidden.
    QLabel *note = label(viewer, QStringLiteral("Summer surprised us, coming over the\nStarnbergersee With a shower of rain"),
                         QRect(10, 50, 300, 60));
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    viewer->raise();
    Expectations expected;
    expected.opaque.append({QStringLiteral("viewer"), viewer});
    const auto findings = check(expected);
    // Only see-through findings fail this test; others are tolerated but still printed on failure.
    const bool seeThrough = std::any_of(findings.cbegin(), findings.cend(), [](const ScreenChecks::Finding &f) {
        return f.check == QLatin1String("see-through");
    });
    EXPECT_FALSE(seeThrough) << describe(findings).toStdString();
}

TEST_F(ScreenChecksTest, EachBadWidgetIsFoundUnderItsName)
{
    for (const BadWidget &bad : badWidgets) {
        SCOPED_TRACE(bad.fault);
        // In the first round this replaces the window the framework's own SetUp call made; later
        // rounds start from null.
        SetUp();
        Expectations expected;
        bad.build(*window, expected);
        const auto findings = check(expected);
        const bool found = std::any_of(findings.cbegin(), findings.cend(), [&bad](const ScreenChecks::Finding &f) {
            return f.check == QLatin1String(bad.check);
        });
        EXPECT_TRUE(found) << bad.fault << ": expected a \"" << bad.check << "\" finding; found:\n"
                           << describe(findings).toStdString();
        // Destroys the window and its children before the next is built, so no earlier bad widget
        // remains on the display. The pointers in expected are not used after this.
        window.reset();
    }
}

} // namespace

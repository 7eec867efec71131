/*
 * Checks two sides of drawing web pages on screen: telling a software renderer from graphics
 * hardware by its OpenGL name, and a page view that really appears in its window. The first is a
 * table of names run through one function. The second loads a red page beside a label, waits for
 * the red to show in a grab of the window, and then repaints the label to see that the page stays.
 */
#include "JOVCompositing.h"
#include "JOVURLProtocol.h"
#include "JOVWebView.h"

#include "TestEnvironment.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct RendererCase {
    const char *label;
    QByteArray renderer;
    bool software;
};

class SoftwareRendererTest : public ::testing::TestWithParam<RendererCase> {};

TEST_P(SoftwareRendererTest, TellsSoftwareRasterisersFromGraphicsHardware)
{
    EXPECT_EQ(JOVCompositing::isSoftwareRenderer(GetParam().renderer), GetParam().software);
}

// A missing or blank name counts as software. One of the hardware names contains LLVM too, so that
// word alone must not decide. The last argument names the test runs, and the labels have no spaces
// because GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Renderers, SoftwareRendererTest,
    ::testing::Values(RendererCase{"NoOpenGL", QByteArray(), true},
                      RendererCase{"Blank", QByteArray("  "), true},
                      RendererCase{"Llvmpipe", QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)"), true},
                      RendererCase{"Softpipe", QByteArray("softpipe"), true},
                      RendererCase{"SwiftShader", QByteArray("Google SwiftShader"), true},
                      RendererCase{"MesaSoftware", QByteArray("Mesa X11 Software Rasterizer"), true},
                      RendererCase{"IntelCard", QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), false},
                      RendererCase{"AmdCard", QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"), false},
                      RendererCase{"NvidiaCard", QByteArray("NVIDIA GeForce GTX 1650/PCIe/SSE2"), false}),
    [](const ::testing::TestParamInfo<RendererCase> &info) { return std::string(info.param.label); });

// Whatever way the display composes them, a page view's page reaches its
// window, next to ordinary widgets, and stays there when those repaint.
TEST(CompositingTest, APageViewIsDrawnOnScreenBesideOrdinaryWidgets)
{
    // Qt WebEngine needs custom schemes registered before it starts up, so this comes before the
    // first view.
    JOVURLProtocol::registerSchemes();
    QWidget window;
    window.resize(400, 300);
    auto *view = new JOVWebView(&window);
    view->setGeometry(0, 0, 400, 250);
    auto *label = new QLabel(QStringLiteral("0"), &window);
    label->setGeometry(0, 250, 400, 50);
    bool loaded = false;
    // A failed load leaves the flag false, so the wait below runs out and the test stops there.
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&loaded](bool ok) { loaded = ok; });
    view->setHtml(QStringLiteral("<html><body style='margin:0;background:rgb(255,0,0)'></body></html>"));
    window.show();
    ASSERT_TRUE(TestEnvironment::runUntil([&] { return loaded; }, 20000)) << "the page did not load";

    // The window's own drawing, read back: other test programs share the
    // display and their windows may cover this one on the screen.
    auto centreIsRed = [&] {
        const QImage shot = window.grab().toImage();
        // The view is a direct child of the window, so its geometry is already in the coordinates
        // of the grab.
        const QColor colour = shot.pixelColor(view->geometry().center());
        // The limits leave room for small colour shifts on the way to the window.
        return !shot.isNull() && colour.red() > 230 && colour.green() < 30 && colour.blue() < 30;
    };
    // A finished load doesn't mean that a frame was drawn, so the grab is repeated until the red
    // arrives.
    ASSERT_TRUE(TestEnvironment::runUntil(centreIsRed, 20000)) << "the page never reached the window";
    for (int i = 1; i <= 20; ++i) {
        label->setText(QString::number(i));
        // The condition is never met, so this just runs the event loop for a moment and lets the
        // label repaint.
        TestEnvironment::runUntil([] { return false; }, 5);
    }
    EXPECT_TRUE(centreIsRed());
}

} // namespace

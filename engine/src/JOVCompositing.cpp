/*
 * Chooses Qt Quick's scene graph by creating a temporary OpenGL context and looking at the name of
 * its renderer. A failure on the way yields an empty name, which counts as software, so a display
 * without usable OpenGL takes the same path as a software rasteriser.
 */
#include "JOVCompositing.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcCompositing, "kavo.compositing", QtWarningMsg)

namespace {

bool chosen = false;

// The renderer named by the display's OpenGL; empty without one.
QByteArray openGLRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    // The string belongs to OpenGL, so it is copied while the context is still current.
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

} // namespace

bool JOVCompositing::isSoftwareRenderer(const QByteArray &renderer)
{
    if (renderer.trimmed().isEmpty())
        return true;
    // Matched in lower case and anywhere in the name, so "Gallium on LLVMpipe" counts as software.
    const QByteArray name = renderer.toLower();
    for (const char *software : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader", "swrast"}) {
        if (name.contains(software))
            return true;
    }
    return false;
}

void JOVCompositing::choose()
{
    if (chosen)
        return;
    // Set before the checks, so an early return is final too and later calls do not probe again.
    chosen = true;
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    // An OpenGL context needs the application object.
    if (!qGuiApp)
        return;
    QElapsedTimer timer;
    timer.start();
    const QByteArray renderer = openGLRenderer();
    if (isSoftwareRenderer(renderer))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(lcCompositing) << "OpenGL renderer" << renderer << (isSoftware() ? "→ software" : "→ OpenGL")
                          << "composition, decided in" << timer.elapsed() << "ms";
}

bool JOVCompositing::isSoftware()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software");
}

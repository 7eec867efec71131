#pragma once

#include <QByteArray>

// How the page web views are put on screen.
//
// A web view hands its frames to its window through Qt Quick. With the
// default scene graph every repaint of a window that holds web views
// composes all of them through OpenGL, even when only a slider or a label
// changed. On a display without graphics hardware (a software OpenGL
// rasteriser, or none at all) that costs milliseconds per repaint and per
// view, so the engine then uses Qt Quick's software scene graph: the views
// paint like any other widget and a repaint touches only what changed.
// Where a graphics card renders OpenGL the default stays.
class JOVCompositing {
public:
    // Decides once: every page web view calls it as it is made, so the
    // first one decides, before any web view exists; later calls do
    // nothing. Leaves Qt's own choice alone when the environment names a
    // scene graph backend (QT_QUICK_BACKEND, QSG_RHI_BACKEND).
    static void choose();

    // Whether the software scene graph was chosen.
    static bool isSoftware();

    // Whether an OpenGL renderer of this name draws in software. An empty
    // name stands for no usable OpenGL at all.
    static bool isSoftwareRenderer(const QByteArray &renderer);
};

#pragma once

#include "JOVePubMacView.h"
#include "KavoEngineExport.h"

#include <QString>

// Entry point of the reading engine library.
namespace KavoEngine {

// Version of the engine library.
KAVOENGINE_EXPORT QString version();

// Decides how page views are put on screen (in software where the display
// has no graphics hardware). Call it once after the application object is
// made and before the first window shows; the first page view calls it
// otherwise.
KAVOENGINE_EXPORT void chooseComposition();

} // namespace KavoEngine

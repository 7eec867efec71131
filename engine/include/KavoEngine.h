#pragma once

#include "JOVePubMacView.h"
#include "KavoEngineExport.h"

#include <QString>

// Entry point of the reading engine library.
namespace KavoEngine {

// Version of the engine library.
KAVOENGINE_EXPORT QString version();

} // namespace KavoEngine

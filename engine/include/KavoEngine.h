#pragma once

#include "JOVePubMacView.h"

#include <QString>

// Entry point of the reading engine library.
namespace KavoEngine {

// Version of the engine library.
QString version();

} // namespace KavoEngine

/*
 * Reports the engine's version as a fixed string.
 */
#include "KavoEngine.h"

namespace KavoEngine {

QString version()
{
    return QStringLiteral("1.0.0");
}

} // namespace KavoEngine

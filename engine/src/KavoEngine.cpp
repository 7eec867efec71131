#include "KavoEngine.h"

#include "JOVCompositing.h"

namespace KavoEngine {

QString version()
{
    return QStringLiteral("1.0.0");
}

void chooseComposition()
{
    JOVCompositing::choose();
}

} // namespace KavoEngine

#pragma once

#include <QtCore/qglobal.h>

// The engine library is built with hidden visibility: only what its public
// headers mark with KAVOENGINE_EXPORT is reachable from outside it. The
// library's own build defines KAVOENGINE_LIBRARY; every user imports.
#if defined(KAVOENGINE_LIBRARY)
#define KAVOENGINE_EXPORT Q_DECL_EXPORT
#else
#define KAVOENGINE_EXPORT Q_DECL_IMPORT
#endif

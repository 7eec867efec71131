#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// GraphicsMagick and the many image libraries it brings with it are loaded
// only the first time a page needs them (a PCX page), not when the program
// starts: they live in a module of their own, liborvel_graphicsmagick.so,
// beside the engine library. This is the one entry point the module exports.
namespace GraphicsMagickCoder {

// Beside the program's own shared libraries.
inline constexpr char ModuleName[] = "liborvel_graphicsmagick.so";
inline constexpr char DecodeSymbol[] = "orvelGraphicsMagickDecode";

// Decodes `data` as a PCX page, scaled down into `size` keeping the aspect
// (GraphicsMagickDecoder::shownSize), into `image`; false, with a null
// image, when it does not decode, is over the caps or takes longer than
// `timeLimitMs`. The caller has already checked the header and the caps.
using DecodeFunction = bool (*)(const QByteArray *data, const QSize *size, long long timeLimitMs, QImage *image);

} // namespace GraphicsMagickCoder

#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>

#include <atomic>

// The cover of a PDF book: its first page drawn small. A PDF may declare a
// page of any size and images of any number of pixels, so the drawing is
// capped in pixels whatever the file says, and it runs in a helper process
// that is ended when it takes too long; one hostile file then costs the
// book its cover, never the program its memory or its GUI thread.
namespace PdfCoverRender {

// The longer side of a cover, in pixels: the library shows covers a few
// hundred pixels tall.
inline constexpr int MaxCoverSide = 600;
// How long one cover may take before the book goes without one.
inline constexpr int CoverTimeLimitMs = 10000;
// A cover's JPEG is some tens of kilobytes; more from the helper is no cover.
inline constexpr qint64 MaxCoverBytes = 4 * 1024 * 1024;
// How long judging whether a file is a readable PDF may take. Real books,
// of thousands of pages too, open in well under a second; a file that is
// still being read after this is refused.
inline constexpr int CheckTimeLimitMs = 10000;

// The pixel size of a page of the given size in points drawn with its
// longer side at most maxSide pixels (never scaled up, at least 1 × 1);
// an empty size for a page with no usable size.
QSize coverPixelSize(const QSizeF &points, int maxSide = MaxCoverSide);

// Draws the first page of the PDF at the given path in this process, within
// the pixel cap; the drawing stops between drawing operations once the
// deadline has passed. A null image for a file that is no PDF, is locked,
// has no page or ran out of time.
QImage renderFirstPage(const QString &path, int maxSide, QDeadlineTimer deadline);

// The cover as JPEG data, drawn by the helper program within the time
// limit (in this process, between operations, when the helper is not
// installed). Blocks for up to the time limit, or until `stop` is set:
// call it off the GUI thread. Empty when there is no cover.
QByteArray coverJpeg(const QString &path, int timeLimitMs = CoverTimeLimitMs,
                     const std::atomic<bool> *stop = nullptr);

// Whether the file opens as a PDF, unlocked, with a first page: the only
// PDFs that become books. Poppler reads the file in the helper program,
// within CheckTimeLimitMs and the helper's memory limit.
enum class Readability { Readable, Unreadable, Undecided };
// True when the file opens, unlocked, with a first page, in this process.
bool opensWithAPage(const QString &path);
// Judged by the helper (in this process when it is not installed). Blocks
// for up to the time limit or until `stop` is set: call it off the GUI
// thread. Undecided when the file could not be judged within the limits.
Readability checkReadable(const QString &path, int timeLimitMs = CheckTimeLimitMs,
                          const std::atomic<bool> *stop = nullptr);

// Helper processes running now, in this program: for tests.
int helpersRunning();

// The helper program, or an empty text when it cannot be found.
QString helperProgram();

} // namespace PdfCoverRender

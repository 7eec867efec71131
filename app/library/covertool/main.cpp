// Draws the cover of a PDF book for the library: the first page, at most the
// given number of pixels on its longer side, written to standard output as
// JPEG. It runs in a process of its own so that a file that keeps the
// renderer busy can be ended from outside, and its memory is capped here.
//
//   orvel-pdf-cover <pdf file> <longest side in pixels>
//   orvel-pdf-cover --check <pdf file>
//
// Exit status 0 with the JPEG on standard output, 1 when there is no cover,
// 2 for a wrong call. With --check it draws nothing: 0 when the file opens,
// unlocked, with a first page, 1 when it does not.
//
// The helper ends with the program that started it: a helper left behind
// would run on to its own limits with nobody waiting for its answer.

#include "PdfCoverRender.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Address space for one cover: poppler, Qt and a 600-pixel page need some
// tens of megabytes; a file that asks for more fails here instead of
// taking the machine's memory.
constexpr rlim_t AddressSpaceLimit = rlim_t(1) << 30;
// Judging a file only opens it and reads its first page's entry: a real
// book needs some tens of megabytes; a cross-reference table declaring
// millions of entries asks for hundreds and is left unjudged.
constexpr rlim_t CheckAddressSpaceLimit = rlim_t(512) << 20;
// Processor seconds, in case the caller cannot end the helper.
constexpr rlim_t ProcessorSecondsLimit = 60;

void capResources(rlim_t addressSpace)
{
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for itself: a
    // sanitizer build of the helper could not start under this limit.
    const rlimit memory{addressSpace, addressSpace};
    setrlimit(RLIMIT_AS, &memory);
#else
    (void)addressSpace;
#endif
    const rlimit processor{ProcessorSecondsLimit, ProcessorSecondsLimit};
    setrlimit(RLIMIT_CPU, &processor);
}

// Killed when the thread that started it ends, with the program or not.
// The parent may have gone before the request was made: then end now.
bool followParent()
{
    const pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return false;
    return getppid() == parent && parent != 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!followParent())
        return 3;
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        capResources(CheckAddressSpaceLimit);
        return PdfCoverRender::opensWithAPage(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    capResources(AddressSpaceLimit);
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int maxSide = std::atoi(argv[2]);
    if (path.isEmpty() || maxSide < 1 || maxSide > PdfCoverRender::MaxCoverSide)
        return 2;

    const QImage image = PdfCoverRender::renderFirstPage(path, maxSide, QDeadlineTimer(QDeadlineTimer::Forever));
    if (image.isNull())
        return 1;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return 1;
    if (std::fwrite(jpeg.constData(), 1, size_t(jpeg.size()), stdout) != size_t(jpeg.size()))
        return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}

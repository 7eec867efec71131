#include "ImportSource.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Big enough that a 2 GiB copy is a few thousand reads, small enough to
// notice a cancel at once.
constexpr qint64 CopyChunkBytes = 1024 * 1024;

} // namespace

ImportSource::ImportSource(const QString &path, qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
    if (path.isEmpty())
        return;
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        ::close(fd);
        return;
    }
    // A regular file reads the same either way; blocking reads are plainer.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_size = status.st_size;
}

ImportSource::~ImportSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString ImportSource::openFilePath() const
{
    return m_fd >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(m_fd) : QString();
}

bool ImportSource::copyTo(const QString &target, const std::atomic<bool> *cancel) const
{
    if (m_fd < 0)
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray buffer(CopyChunkBytes, Qt::Uninitialized);
    qint64 copied = 0;
    bool ok = true;
    for (;;) {
        if (cancel && cancel->load()) {
            ok = false;
            break;
        }
        // pread: the offset is ours, whoever else shares the descriptor.
        const ssize_t got = ::pread(m_fd, buffer.data(), size_t(buffer.size()), off_t(copied));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        copied += got;
        // A file that grew after its check is not the file that was checked.
        if (copied > m_maxBytes || out.write(buffer.constData(), got) != got) {
            ok = false;
            break;
        }
    }
    ok = ok && out.flush();
    out.close();
    if (!ok)
        out.remove();
    return ok;
}

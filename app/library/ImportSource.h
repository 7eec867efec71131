#pragma once

#include <QString>

#include <atomic>

// A file the reader picked, opened once: every check and every copy of an
// import reads this one open file, so a file swapped under its name after
// the check (a larger file, a pipe) is never read. Opening never waits: a
// pipe or a device is refused from its open descriptor.
class ImportSource {
public:
    // Opens the file (following links) and keeps it open when it is a
    // regular file of at most maxBytes bytes.
    ImportSource(const QString &path, qint64 maxBytes);
    ~ImportSource();
    ImportSource(const ImportSource &) = delete;
    ImportSource &operator=(const ImportSource &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The size the open file had when it was checked.
    qint64 size() const { return m_size; }
    // A path that reaches this very open file, for readers that take a path
    // (the unpacker, the book parser); empty when nothing is open.
    QString openFilePath() const;

    // Copies the open file from its start into a new file at the target,
    // at most the bytes the check allowed; stops when `cancel` is set. A
    // failed or stopped copy leaves no target behind.
    bool copyTo(const QString &target, const std::atomic<bool> *cancel = nullptr) const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_maxBytes = 0;
};

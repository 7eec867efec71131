#pragma once

#include <QLockFile>
#include <QString>

// One running copy of the program per data folder. Two copies on the same
// library would each keep their own picture of it in memory and overwrite
// each other's rows, and each one's start-up would clear what the other is
// still importing or downloading. A copy that was killed leaves its lock
// behind; the lock names its process, so the next start takes it over.
class ProgramCopyLock {
public:
    explicit ProgramCopyLock(const QString &dataFolder);

    enum class Result {
        Acquired,
        // Another running copy holds the folder.
        HeldByAnotherCopy,
        // The lock cannot be written (a read-only folder): the program runs
        // and the library reports what it cannot do itself.
        Unavailable,
    };
    Result tryAcquire();

    static QString lockFileName();

private:
    QLockFile m_lock;
};

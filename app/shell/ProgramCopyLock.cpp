#include "ProgramCopyLock.h"

#include <QDir>
#include <QFileInfo>

ProgramCopyLock::ProgramCopyLock(const QString &dataFolder)
    : m_lock(QDir(dataFolder).filePath(lockFileName()))
{
    // Held for the whole run: only a lock whose process is gone is stale,
    // never one that is merely old.
    m_lock.setStaleLockTime(0);
}

QString ProgramCopyLock::lockFileName()
{
    return QStringLiteral("PAXEL_eBook.lock");
}

ProgramCopyLock::Result ProgramCopyLock::tryAcquire()
{
    QDir().mkpath(QFileInfo(m_lock.fileName()).path());
    if (m_lock.tryLock(0))
        return Result::Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnotherCopy : Result::Unavailable;
}

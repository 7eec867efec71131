#include "ProgramCopyLock.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Result = ProgramCopyLock::Result;

// The id of a process that has ended: what a copy killed with its lock
// held leaves in the lock file.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted(5000))
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished(5000);
    return pid;
}

TEST(ProgramCopyLock, OneCopyPerDataFolderAndAKilledCopyLeavesItFree)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = QDir(home.path()).filePath(QStringLiteral("data/PAXEL_eBook"));

    // The first copy takes the folder (made when missing); a second copy on
    // the same folder is refused while the first runs.
    auto first = std::make_unique<ProgramCopyLock>(folder);
    EXPECT_EQ(first->tryAcquire(), Result::Acquired);
    EXPECT_EQ(ProgramCopyLock(folder).tryAcquire(), Result::HeldByAnotherCopy);
    // Another library is another matter.
    EXPECT_EQ(ProgramCopyLock(QDir(home.path()).filePath(QStringLiteral("other"))).tryAcquire(), Result::Acquired);
    // Once the first has ended, the next start runs.
    first.reset();
    EXPECT_EQ(ProgramCopyLock(folder).tryAcquire(), Result::Acquired);

    // A copy killed with the lock held leaves its file behind: its process
    // is gone, so the next start takes the folder over.
    const qint64 pid = endedProcessId();
    ASSERT_GT(pid, 0);
    QFile left(QDir(folder).filePath(ProgramCopyLock::lockFileName()));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
    left.write(QByteArray::number(pid) + "\nPAXEL_eBook\n" + QHostInfo::localHostName().toUtf8() + '\n');
    left.close();
    EXPECT_EQ(ProgramCopyLock(folder).tryAcquire(), Result::Acquired);
}

TEST(ProgramCopyLock, AFolderWhereNoLockCanBeWrittenDoesNotStopTheProgram)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A file where the folder should be: nothing can be made inside it.
    const QString file = QDir(home.path()).filePath(QStringLiteral("data"));
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(ProgramCopyLock(QDir(file).filePath(QStringLiteral("PAXEL_eBook"))).tryAcquire(), Result::Unavailable);
}

} // namespace

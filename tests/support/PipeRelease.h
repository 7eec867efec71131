#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// Opens the writing end of a named pipe once the code under test has had its
// time to pass the pipe by: code stuck opening the pipe for reading is
// released (and the test can fail on released()) instead of hanging the
// test program. Does nothing to a path that is no pipe.
class PipeRelease {
public:
    PipeRelease(const QString &path, int afterMs)
        : m_path(QFile::encodeName(path)), m_thread([this, afterMs] { run(afterMs); })
    {
    }
    ~PipeRelease()
    {
        m_done = true;
        m_thread.join();
    }
    PipeRelease(const PipeRelease &) = delete;
    PipeRelease &operator=(const PipeRelease &) = delete;

    bool released() const { return m_released; }

private:
    void run(int afterMs)
    {
        const QDeadlineTimer deadline(afterMs);
        while (!m_done) {
            if (deadline.hasExpired()) {
                // Succeeds only while a reader has the pipe open.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_released = true;
                    ::close(fd);
                }
            }
            QThread::msleep(10);
        }
    }

    QByteArray m_path;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

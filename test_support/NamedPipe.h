#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe that no one writes, put where a file is expected. A reader
// that opens it without O_NONBLOCK waits for a writer: while the pipe
// lives, a thread of its own plays that writer for a moment whenever a
// reader waits, so that such a reader goes on with an empty read and the
// test fails on what it got rather than hanging.
class NamedPipe
{
public:
    explicit NamedPipe(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_isMade = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_isMade)
            m_releaser = std::thread([this] { releaseWaitingReaders(); });
    }

    ~NamedPipe()
    {
        if (m_releaser.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_isEnding = true;
            }
            m_wake.notify_all();
            m_releaser.join();
        }
        if (m_isMade)
            ::unlink(m_path.constData());
    }

    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool isMade() const { return m_isMade; }

private:
    void releaseWaitingReaders()
    {
        std::unique_lock lock(m_mutex);
        while (!m_isEnding) {
            // Succeeds only while a reader has the pipe open or waits to.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_isEnding; });
        }
    }

    QByteArray m_path;
    bool m_isMade = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_isEnding = false;
    std::thread m_releaser;
};

#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Redirects the process's stdout and stderr file descriptors into temporary
// files, so a test sees exactly the bytes that reached the console.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_out.open();
        m_err.open();
        m_savedOut = ::dup(STDOUT_FILENO);
        m_savedErr = ::dup(STDERR_FILENO);
        ::dup2(m_out.handle(), STDOUT_FILENO);
        ::dup2(m_err.handle(), STDERR_FILENO);
    }

    ~ConsoleCapture() { stop(); }

    // Restores the console; the captured bytes stay readable.
    void stop()
    {
        if (m_savedOut < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_savedOut, STDOUT_FILENO);
        ::dup2(m_savedErr, STDERR_FILENO);
        ::close(m_savedOut);
        ::close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }

    // Bytes written so far; stdout must already be flushed by the writer.
    QByteArray out() const { return readAll(m_out.fileName()); }
    QByteArray err() const { return readAll(m_err.fileName()); }

private:
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryFile m_out;
    QTemporaryFile m_err;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

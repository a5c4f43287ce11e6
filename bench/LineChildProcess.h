#pragma once

// A child process of this benchmark program (its clients, so that the
// server's figures are the server's alone), driven by lines on its
// standard input and answering by lines on its standard output; told
// "quit" when it goes.
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <chrono>

// CLOCK_MONOTONIC: the same clock in the parent and its child processes,
// so their times compare.
inline qint64 steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class LineChildProcess
{
public:
    explicit LineChildProcess(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
    }
    ~LineChildProcess()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    void send(const QByteArray &command) { m_process.write(command + '\n'); }

    QByteArray ask(const QByteArray &command)
    {
        send(command);
        return readLine();
    }

    // Runs the event loop until a line comes; empty once the child ended.
    QByteArray readLine()
    {
        QEventLoop loop;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning)
            loop.exec();
        return m_process.readLine().trimmed();
    }

private:
    QProcess m_process;
};

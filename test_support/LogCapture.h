#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every Qt message while it lives, so a test can state exactly
// which lines a call logs ("critical Unexpected intValue: 7") and that it
// logs nothing else. Replaces QTest's handler for its lifetime, so
// QTest::ignoreMessage does not apply inside it. One at a time; lines
// logged by other threads are collected too.
class LogCapture
{
public:
    LogCapture()
    {
        {
            QMutexLocker locker(&s_mutex);
            s_active = this;
        }
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker locker(&s_mutex);
        s_active = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Each message as its severity ("debug", "info", "warning", "critical",
    // "fatal"), a blank and its text.
    QStringList lines() const
    {
        QMutexLocker locker(&s_mutex);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker locker(&s_mutex);
        if (s_active)
            s_active->m_lines.append(severity(type) + QLatin1Char(' ') + message);
    }

    static QString severity(QtMsgType type)
    {
        switch (type) {
        case QtDebugMsg:
            return QStringLiteral("debug");
        case QtInfoMsg:
            return QStringLiteral("info");
        case QtWarningMsg:
            return QStringLiteral("warning");
        case QtCriticalMsg:
            return QStringLiteral("critical");
        case QtFatalMsg:
            return QStringLiteral("fatal");
        }
        return QString::number(type);
    }

    inline static QMutex s_mutex;
    inline static LogCapture *s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects every message of the process while it lives, so a test can say
// exactly which lines were logged, or that none was.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Each line is prefixed with its severity: "critical: ", "warning: "...
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        static const char *const prefixes[] = {"debug: ", "warning: ", "critical: ", "fatal: ", "info: "};
        lines().append(QString::fromLatin1(prefixes[type]) + message);
    }

    QtMessageHandler m_previous;
};

#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QString>
#include <QTest>

// The flushes to disk of a program started with environment(): they go
// through, wait until the test lets them go, or fail with EIO, as the test
// sets. The program's own and SQLite's flushes alike.
class FlushControl
{
public:
    enum Mode { Pass, Hold, Fail };

    explicit FlushControl(const QString &folder)
        : m_modePath(folder + QStringLiteral("/flush-mode"))
        , m_logPath(folder + QStringLiteral("/flush-log"))
    {
        setMode(Pass);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CORVAN_FLUSH_CONTROL_SHIM));
        environment.insert(QStringLiteral("CORVAN_FLUSH_MODE_FILE"), m_modePath);
        environment.insert(QStringLiteral("CORVAN_FLUSH_LOG_FILE"), m_logPath);
        // The sanitizers' runtime then comes after the preloaded library.
        const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           (sanitizerOptions.isEmpty() ? QString() : sanitizerOptions + QLatin1Char(':'))
                               + QStringLiteral("verify_asan_link_order=0"));
        return environment;
    }

    // Replaced whole, so that a flush never reads half of it.
    bool setMode(Mode mode)
    {
        static const char *const names[] = {"pass", "hold", "fail"};
        QSaveFile file(m_modePath);
        return file.open(QIODevice::WriteOnly) && file.write(names[mode]) > 0 && file.commit();
    }

    // Holds only the flushes of files whose path contains the text.
    bool holdFilesNamed(const QString &pathPart)
    {
        QSaveFile file(m_modePath);
        return file.open(QIODevice::WriteOnly) && file.write("hold " + pathPart.toUtf8()) > 0 && file.commit();
    }

    // Fails only the flushes of files whose path contains the text.
    bool failFilesNamed(const QString &pathPart)
    {
        QSaveFile file(m_modePath);
        return file.open(QIODevice::WriteOnly) && file.write("fail " + pathPart.toUtf8()) > 0 && file.commit();
    }

    // Flushes that waited in Hold so far, and that failed in Fail.
    int heldCount() const { return logLines().count("held\n"); }
    int failedCount() const { return logLines().count("failed\n"); }

    bool waitForHeld(int count) const { return waitForLines("held\n", count); }
    bool waitForFailed(int count) const { return waitForLines("failed\n", count); }

private:
    QByteArray logLines() const
    {
        QFile log(m_logPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    bool waitForLines(const char *line, int count) const
    {
        QDeadlineTimer deadline(60000);
        while (logLines().count(line) < count) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    QString m_modePath;
    QString m_logPath;
};

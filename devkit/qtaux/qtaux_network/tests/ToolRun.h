#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Runs a command-line tool to the end (for peers that need no event loop of
// ours); a tool that does not start or finish gives exit code -1.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    static ToolRun run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        ToolRun result;
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted(10000))
            return result;
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
};

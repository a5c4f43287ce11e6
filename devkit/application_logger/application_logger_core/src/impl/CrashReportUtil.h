#pragma once

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace application_logger_impl {

// The crash-report files: one small text file per crash text, in the folder
// "crash_reports" of the application data directory.
class CrashReportUtil
{
public:
    // Writes a report for the crash text. Runs outside the logger's lock, in
    // the thread that is going down.
    static void handle(const QString &crashText);

    // <application data>/crash_reports, else the current working directory.
    static QDir crashReportsDirectory();
    // "crash-dd-MM-yyyy-hh-mm-ss.log" for the current local time.
    static QString newCrashReportFileName();
    // This program's reports, oldest modification first.
    static QList<QFileInfo> crashReportFiles();
    // False when a report could not be removed and is still there.
    static bool deleteCrashReports();

    // Writes the report as directory/fileName or, when that name is taken (two
    // crashes within one second), as the same name with "-2", "-3", … before
    // the extension; an existing report is never replaced. Returns the path,
    // empty when no file could be created.
    static QString writeReport(const QString &directoryPath, const QString &fileName, const QDateTime &timestamp,
                               const QString &crashText);

    // "crash-dd-MM-yyyy-hh-mm-ss[-n].log", the only names listed and deleted.
    static bool isCrashReportFileName(const QString &fileName);

    // Reads what the header needs from the system ahead of any crash.
    static void prepare();

private:
    static QDir resolveDirectory(bool *isOwn);
};

} // namespace application_logger_impl

/*
 * Turns a crash text into a report file with plain POSIX calls, and finds and deletes such files
 * by the shape of their names. At a crash, handle() resolves the folder and a time-based name,
 * writeReport() claims a free variant of that name and writes header and text, and a debug notice
 * with the path goes to the logger. prepare() has to run before that to have the platform name
 * cached. Listing and deletion share the name check, and the flag from resolveDirectory() keeps
 * deletion out of the working directory.
 */
#include "CrashReportUtil.h"

#include "ApplicationDataDirectory.h"
#include "ApplicationLoggerImpl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLoggingCategory>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace application_logger_impl {

namespace {

constexpr QLatin1String CrashReportExtension(".log");
// Enough for every crash of one second; a later one is lost rather than
// overwriting an earlier report.
constexpr int MaxReportsPerName = 1000;

// The first call asks the system and later calls return the stored string. prepare() makes that
// first call, so writeReport() need not query the system in the middle of a crash.
const QString &platformName()
{
    static const QString name = QSysInfo::prettyProductName();
    return name;
}

// Loops because write() may take fewer bytes than it was given; the pointer and the rest advance
// by what was really written. False means that part of the bytes may be in the file.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, as repeating a write that makes no progress could loop
        // forever.
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// O_EXCL: the name is only ours if we created the file.
int createExclusively(const QString &path)
{
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

void CrashReportUtil::prepare()
{
    platformName();
}

void CrashReportUtil::handle(const QString &crashText)
{
    const QString path = writeReport(crashReportsDirectory().absolutePath(), newCrashReportFileName(),
                                     QDateTime::currentDateTime(), crashText);
    // The notice bypasses qDebug(), so the check that qDebug() makes on the default category is
    // made here by hand.
    if (path.isEmpty() || !QLoggingCategory::defaultCategory()->isDebugEnabled())
        return;
    QString notice;
    // QDebug puts quotes around the path and a space between items, so two spaces precede the
    // path. A space it may leave at the end is cut off below.
    QDebug(&notice) << "Wrote new Crash Report by path: " << path;
    if (notice.endsWith(QLatin1Char(' ')))
        notice.chop(1);
    const QMessageLogContext context(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC, "default");
    ApplicationLoggerImpl::logFromHandler(QtDebugMsg, context, notice);
}

QString CrashReportUtil::writeReport(const QString &directoryPath, const QString &fileName, const QDateTime &timestamp,
                                     const QString &crashText)
{
    // The extension comes off so that a counter can go before it: "x.log" gives "x.log", then
    // "x-2.log", then "x-3.log".
    const QString stem = fileName.endsWith(CrashReportExtension) ? fileName.chopped(CrashReportExtension.size())
                                                                  : fileName;
    QString path;
    int fd = -1;
    for (int n = 1; n <= MaxReportsPerName && fd < 0; ++n) {
        path = directoryPath + QLatin1Char('/') + stem + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n))
            + CrashReportExtension;
        fd = createExclusively(path);
        // Only a taken name is worth another try. Other errors, such as a missing folder or no
        // permission, would meet the next name as well.
        if (fd < 0 && errno != EEXIST)
            return QString();
    }
    if (fd < 0)
        return QString();

    const QByteArray parts[] = {
        QByteArrayLiteral("Please, send this crash report to application manufacturer.\r\n\r\n"),
        "Timestamp: " + timestamp.toString(Qt::TextDate).toUtf8() + "\r\n",
        "Application: " + QCoreApplication::applicationName().toUtf8() + "\r\n",
        "Version: " + QCoreApplication::applicationVersion().toUtf8() + "\r\n",
        "Platform: " + platformName().toUtf8() + "\r\n\r\n",
        crashText.toUtf8(),
    };
    // A failed write ends the report early, yet the path is still returned because the file exists
    // with whatever was written.
    for (const QByteArray &part : parts) {
        if (!writeAll(fd, part))
            break;
    }
    ::close(fd);
    return path;
}

// Sets isOwn to false when there is no application data folder; the returned QDir() is then the
// current working directory.
QDir CrashReportUtil::resolveDirectory(bool *isOwn)
{
    const QString path = ApplicationDataDirectory::subdirectory(QStringLiteral("crash_reports"));
    *isOwn = !path.isEmpty();
    return *isOwn ? QDir(path) : QDir();
}

QDir CrashReportUtil::crashReportsDirectory()
{
    bool isOwn = false;
    return resolveDirectory(&isOwn);
}

// The name has a resolution of one second, so writeReport() must expect duplicates. The day comes
// first, so sorting by name would not sort by time.
QString CrashReportUtil::newCrashReportFileName()
{
    return QLatin1String("crash-") + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy-hh-mm-ss"))
        + CrashReportExtension;
}

QList<QFileInfo> CrashReportUtil::crashReportFiles()
{
    QList<QFileInfo> files;
    // The wildcard only narrows the listing; isCrashReportFileName() decides. Symbolic links are
    // left out here and in the deletion.
    const QFileInfoList entries = crashReportsDirectory().entryInfoList({QLatin1Char('*') + CrashReportExtension},
                                                                        QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (isCrashReportFileName(entry.fileName()))
            files.append(entry);
    }
    // Stable, so reports with equal modification times keep the order of the directory listing.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    return files;
}

bool CrashReportUtil::deleteCrashReports()
{
    bool isOwn = false;
    const QDir directory = resolveDirectory(&isOwn);
    // The working directory is a stand-in, not ours to clean: what it
    // holds stays listed.
    if (!isOwn)
        return crashReportFiles().isEmpty();
    const QFileInfoList entries =
        directory.entryInfoList({QLatin1Char('*') + CrashReportExtension}, QDir::Files | QDir::NoSymLinks);
    // One failure is remembered but does not stop the loop, so the remaining reports are still
    // tried.
    bool isDeleted = true;
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        // One that went meanwhile is gone all the same.
        if (isCrashReportFileName(entry.fileName()) && !QFile::remove(path) && QFile::exists(path)) {
            qWarning() << "Cannot delete crash report:" << path;
            isDeleted = false;
        }
    }
    return isDeleted;
}

// Checks digits and separators, not the calendar: "crash-99-99-9999-99-99-99.log" passes.
bool CrashReportUtil::isCrashReportFileName(const QString &fileName)
{
    // '#' stands for a digit; an optional "-n" may precede the extension.
    static constexpr char Shape[] = "crash-##-##-####-##-##-##";
    // sizeof counts the terminating zero as well; without it the shape has 25 characters.
    constexpr qsizetype ShapeSize = sizeof Shape - 1;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Names under 25 + 4 = 29 characters end here, which keeps the indexing and the suffix length
    // below within range.
    if (fileName.size() < ShapeSize + CrashReportExtension.size() || !fileName.endsWith(CrashReportExtension))
        return false;
    for (qsizetype i = 0; i < ShapeSize; ++i) {
        const QChar c = fileName.at(i);
        if (Shape[i] == '#' ? !isDigit(c) : c != QLatin1Char(Shape[i]))
            return false;
    }
    // What lies between shape and extension: "crash-01-02-2024-03-04-05-12.log" has 32 characters,
    // so 32 - 25 - 4 = 3 remain, "-12".
    const QStringView suffix = QStringView(fileName).mid(ShapeSize, fileName.size() - ShapeSize - CrashReportExtension.size());
    if (suffix.isEmpty())
        return true;
    // A lone "-" must fail here, since all_of over no characters would return true.
    if (suffix.size() < 2 || suffix.at(0) != QLatin1Char('-'))
        return false;
    return std::all_of(suffix.begin() + 1, suffix.end(), isDigit);
}

} // namespace application_logger_impl

/*
 * Checks reading, opening and replacing whole files against real files in temporary folders, along
 * with the messages logged or returned on failure. Two rules run through the cases: an output
 * argument keeps its old value when there is nothing to put in it, and a failed write leaves the
 * previous content and no extra file. Named pipes, links and a /proc file stand in for unusual
 * paths, and a file size limit forces writes to fail.
 */
#include "FileSizeLimit.h"
#include "FileUtil.h"
#include "NamedPipe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Makes content in which lost or swapped chunks show. With i * 7 alone the bytes would repeat
// every 256 positions; the second term shifts them, so byte 0 is 0 but byte 256 is 1.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

// Writes with plain QFile, so that preparing a case does not depend on the functions being tested.
bool put(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The marker keeps an unreadable file apart from an empty one, which a plain empty result would
// not.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class FileUtilTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readAll_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("line 1\r\nline 2\n");
        // The length is given because the constructor would otherwise stop at the first zero byte.
        QTest::newRow("binary with zeros") << QByteArray("\0\1\0\xff", 4);
        // Ends in a partial chunk of 17 bytes, while the next row ends exactly on a chunk's edge.
        QTest::newRow("several chunks") << pattern(3 * 1048576 + 17);
        QTest::newRow("exactly one chunk") << pattern(1048576);
    }

    void readAll()
    {
        QFETCH(QByteArray, content);
        const QString file = path(QStringLiteral("read.bin"));
        QVERIFY(put(file, content));
        // Old content shows that the output is replaced, not appended to, and is cleared for an
        // empty file.
        QByteArray out("stale");
        QVERIFY(FileUtil::readAll(file, &out));
        QCOMPARE(out, content);
    }

    void readAllOfFileWithoutSize()
    {
        // Reports size 0 but has content.
        QByteArray out;
        // The reported size cannot be used here to decide how much to read; the content has to be
        // read until it ends.
        QVERIFY(FileUtil::readAll(QStringLiteral("/proc/self/status"), &out));
        QVERIFY(out.contains("Name:"));
    }

    void readAllFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // A missing file has a message of its own, while the directory's ends with the reason for
        // the failed open.
        QTest::newRow("missing") << "missing.bin" << "^File does not exist: \"[^\"]*/missing.bin\" \\.$";
        QTest::newRow("directory") << "subdir" << "^Cannot open file: \"[^\"]*/subdir\" ; \".+\"$";
    }

    void readAllFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("subdir")));
        // Has to be registered before the call, and an expected message that is not logged fails
        // the test.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(message));
        QByteArray out("untouched");
        QVERIFY(!FileUtil::readAll(path(name), &out));
        QCOMPARE(out, QByteArray("untouched"));
    }

    // What stands at the path: "file", "empty file", "directory", "pipe",
    // "link to file", "link to pipe" or nothing.
    void openRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isOpened");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("file") << "file" << true << QString();
        QTest::newRow("empty file") << "empty file" << true << QString();
        QTest::newRow("link to a file") << "link to file" << true << QString();
        QTest::newRow("nothing") << "nothing" << false << "No such file or directory";
        QTest::newRow("directory") << "directory" << false << "Is a directory";
        QTest::newRow("named pipe no one writes") << "pipe" << false << "Not a regular file";
        // A link is judged by what it points to, so this one fails like the pipe itself and the
        // link to a file opens.
        QTest::newRow("link to a named pipe") << "link to pipe" << false << "Not a regular file";
    }

    void openRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isOpened);
        QFETCH(QString, errorText);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        // The path to open: the link for the link kinds, otherwise the target. For "nothing"
        // neither is created.
        const QString at = kind.startsWith(QLatin1String("link")) ? dir.filePath(QStringLiteral("link")) : target;
        const QByteArray content = kind == QLatin1String("empty file") ? QByteArray("") : pattern(70000);
        std::unique_ptr<NamedPipe> pipe;
        // The endings cover the links too: "link to file" gets a regular target here and "link to
        // pipe" a named pipe below.
        if (kind.endsWith(QLatin1String("file")))
            QVERIFY(put(target, content));
        else if (kind == QLatin1String("directory"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
        else if (kind.endsWith(QLatin1String("pipe")))
            QVERIFY((pipe = std::make_unique<NamedPipe>(target))->isMade());
        if (at != target)
            QVERIFY(QFile::link(target, at));

        QFile file(at);
        QString error(QStringLiteral("untouched"));
        // Only the extra flag is passed; the open mode checked further down shows that reading is
        // added by the function.
        QCOMPARE(FileUtil::openRegularFile(&file, QIODevice::Unbuffered, &error), isOpened);
        if (!isOpened) {
            QCOMPARE(error, errorText);
            // A refused path must not leave the file open for the caller to close.
            QVERIFY(!file.isOpen());
            return;
        }
        QCOMPARE(error, QStringLiteral("untouched"));
        // The name stays the one given, even for a link.
        QCOMPARE(file.fileName(), at);
        QCOMPARE(file.openMode(), QIODevice::ReadOnly | QIODevice::Unbuffered);
        QCOMPARE(file.size(), content.size());
        QCOMPARE(file.readAll(), content);
        // Reading to the end and then going back shows that the opened file can still be
        // positioned.
        QVERIFY(file.seek(3));
        QCOMPARE(file.read(2), content.mid(3, 2));
    }

    void writeAll_data()
    {
        QTest::addColumn<QByteArray>("previous"); // null: no file yet
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("new file") << QByteArray() << QByteArray("hello");
        // Empty but not null, unlike the previous content, where null means that no file is there.
        QTest::newRow("new empty file") << QByteArray() << QByteArray("");
        QTest::newRow("shorter replaces longer") << QByteArray("a much longer old content") << QByteArray("new");
        QTest::newRow("empty replaces content") << QByteArray("old") << QByteArray("");
        QTest::newRow("large") << QByteArray("old") << pattern(2 * 1048576 + 5);
    }

    void writeAll()
    {
        QFETCH(QByteArray, previous);
        QFETCH(QByteArray, data);
        // A folder for each row, so that the listing at the end holds nothing from other rows.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.bin"));
        if (!previous.isNull())
            QVERIFY(put(file, previous));
        QVERIFY(FileUtil::writeAll(file, data));
        QCOMPARE(contentOf(file), data);
        // Hidden names are included, since a leftover temporary file might have one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.bin")});
    }

    void failedWriteKeepsThePreviousContent_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("past the write buffer") << pattern(1048576);
        // Held in the file's buffer until the commit writes it.
        QTest::newRow("within the write buffer") << pattern(8000);
    }

    void failedWriteKeepsThePreviousContent()
    {
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("keep.bin"));
        QVERIFY(put(file, "previous content"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Cannot write file: \".*/keep.bin\" \\.$")));
        // Starts as true, so only a false returned by the call can pass.
        bool written = true;
        {
            // 4096 bytes is less than either row's data, so neither can be written in full. The
            // block ends the limit before the checks run.
            FileSizeLimit limit(4096);
            written = FileUtil::writeAll(file, data);
        }
        QVERIFY(!written);
        QCOMPARE(contentOf(file), QByteArray("previous content"));
        // No half-written temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.bin")});
    }

    void writeAllIntoMissingDirectory()
    {
        const QString file = path(QStringLiteral("no/such/dir/out.bin"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Cannot write file: \".*/no/such/dir/out.bin\" \\.$")));
        // The missing folders are not created on the way.
        QVERIFY(!FileUtil::writeAll(file, "data"));
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(FileUtilTest)
#include "FileUtilTest.moc"

#include "CorvanServerProgram.h"
#include "PreviousFormatDatabase.h"
#include "TestFiles.h"

#include "client_server_protocol/CreatePublicRoomResponse.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// What the program creates in its storage and log folders is for its own
// user alone, whatever file creation mask it was started with: the
// database holds password hashes that log in as they are, session ids and
// keys, the attachments the users' files and the logs their names.
class CorvanServerFilePermissionsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    mode_t m_testMask = 0;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("made/by/program/storage")); }
    QString logDir() const { return m_dir.filePath(QStringLiteral("logs")); }

    // Each entry below the folder that group or others may read, write or
    // enter, with its mode; the files named are left out.
    static QStringList openToOthers(const QString &root, const QStringList &leftOut = {})
    {
        QStringList open;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList paths{root};
        while (it.hasNext())
            paths.append(it.next());
        for (const QString &path : paths) {
            struct stat status{};
            if (leftOut.contains(QFileInfo(path).fileName()) || ::lstat(QFile::encodeName(path).constData(), &status) != 0
                || (status.st_mode & 077) == 0)
                continue;
            open.append(QStringLiteral("%1 %2").arg(path).arg(status.st_mode & 0777, 3, 8));
        }
        return open;
    }

    // Posts a message with one file into the room over the web API; the
    // HTTP status of the answer.
    static int shareFile(quint16 port, const QString &password, qint64 roomId, const QString &filePath)
    {
        QProcess login;
        login.start(QStringLiteral("curl"),
                    {QStringLiteral("-sSk"), QStringLiteral("--max-time"), QStringLiteral("30"),
                     QStringLiteral("--data-binary"),
                     QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password),
                     QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(port)});
        if (!login.waitForFinished(40000))
            return -1;
        const QString sessionId = QJsonDocument::fromJson(login.readAllStandardOutput())
                                      .object()
                                      .value(QLatin1String("userSessionId"))
                                      .toString();
        QProcess share;
        share.start(QStringLiteral("curl"),
                    {QStringLiteral("-sSk"), QStringLiteral("--max-time"), QStringLiteral("30"), QStringLiteral("-o"),
                     QStringLiteral("/dev/null"), QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                     QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + sessionId, QStringLiteral("-F"),
                     QStringLiteral("json={\"content\": \"hi\"};type=application/json"), QStringLiteral("-F"),
                     QStringLiteral("file=@") + filePath,
                     QStringLiteral("https://127.0.0.1:%1/api/v1/share-files?roomId=%2").arg(port).arg(roomId)});
        if (!share.waitForFinished(40000))
            return -1;
        return share.readAllStandardOutput().toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The common default of a login: new files readable by everyone.
        m_testMask = ::umask(022);
    }

    void cleanupTestCase() { ::umask(m_testMask); }

    void init()
    {
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("made"))).removeRecursively());
        QVERIFY(QDir(logDir()).removeRecursively());
    }

    // A first start makes the folders, the database with its journal and
    // lock, a log and, once a file is shared, the attachments.
    void firstStartAndUpload()
    {
        const QString sample = m_dir.filePath(QStringLiteral("sample.txt"));
        QVERIFY(writeTestFile(sample, "the content of a shared file"));
        CorvanServerProgram server(storageDir(), {QStringLiteral("--log-dir"), logDir()});
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());

        const std::unique_ptr<TlsTestClient> admin = adminClientOf(server.port(), password);
        QVERIFY(admin);
        const auto room = exchangeWithProgram<client_server_protocol::CreatePublicRoomResponse>(
            *admin, createPublicRoomRequest(3, QStringLiteral("files")));
        QVERIFY(room && room->createdRoomId() > 0);
        QCOMPARE(shareFile(server.port(), password, room->createdRoomId(), sample), 200);

        QDirIterator attachments(storageDir() + QStringLiteral("/attachments"), QDir::Files,
                                 QDirIterator::Subdirectories);
        QVERIFY2(attachments.hasNext(), "no attachment file was stored");
        QVERIFY(QFile::exists(storageDir() + QStringLiteral("/corvan_server_database_v9.db-wal")));
        QVERIFY(QFile::exists(storageDir() + QStringLiteral("/corvan_server_database_v9.db.lock")));
        QVERIFY(!QDir(logDir()).isEmpty(QDir::Files));
        const QStringList open = openToOthers(m_dir.filePath(QStringLiteral("made"))) + openToOthers(logDir());
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // The converted database is made beside the previous one, in a folder
    // of the operator's.
    void conversion()
    {
        QVERIFY(QDir().mkpath(storageDir()));
        QVERIFY(::chmod(QFile::encodeName(storageDir()).constData(), 0700) == 0);
        QVERIFY(previous_format_database::makeDatabase(storageDir() + QStringLiteral("/corvan_server_database_v8.db")));
        CorvanServerProgram server(storageDir());
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        QVERIFY(QFile::exists(storageDir() + QStringLiteral("/corvan_server_database_v9.db")));
        const QStringList open = openToOthers(storageDir(), {QStringLiteral("corvan_server_database_v8.db")});
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        QCOMPARE(server.stop(SIGTERM), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerFilePermissionsTest)

#include "CorvanServerFilePermissionsTest.moc"

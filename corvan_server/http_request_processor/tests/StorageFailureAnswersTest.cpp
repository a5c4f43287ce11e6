#include "HttpApiTestServer.h"

#include "AttachmentFileStorage.h"
#include "TestApplication.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// A web request whose handler meets a storage failure (a full disk) is
// answered as a server error, as on the binary road, and the requests after
// it are served: none is left unanswered, holding its connection's place
// and its body, in memory or in the parts' files.
class StorageFailureAnswersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<HttpApiTestServer> m_server;
    QString m_bearer;

    // Another connection to the database makes every statement of the
    // event fail, e.g. "BEFORE INSERT ON TEXT_MESSAGE", once the server's
    // writes so far are committed.
    bool refuse(const QByteArray &event)
    {
        QCoreApplication::processEvents();
        sqlite3 *database = nullptr;
        const QByteArray sql = "CREATE TRIGGER refused " + event + " BEGIN SELECT RAISE(ABORT, 'disk full'); END";
        const bool isDone =
            sqlite3_open(m_server->data.folder.filePath(QStringLiteral("corvan.db")).toUtf8().constData(), &database)
                == SQLITE_OK
            && sqlite3_exec(database, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(database);
        return isDone;
    }

    qsizetype incomingFiles()
    {
        const QString folder = AttachmentFileStorage::instance(&m_server->server)->incomingFolderPath();
        qsizetype count = QDir(folder).entryList(QDir::Files | QDir::Hidden).size();
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            count += fd.symLinkTarget().startsWith(folder + QLatin1Char('/')) ? 1 : 0;
        return count;
    }

private slots:
    // User 10 in room 7 with message 100, allowed to write and attach.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        QFile sample(m_folder->filePath(QStringLiteral("a.txt")));
        QVERIFY(sample.open(QIODevice::WriteOnly));
        sample.write("hello");
        sample.close();
        m_server = std::make_unique<HttpApiTestServer>(QString(), m_folder->filePath(QStringLiteral("attachments")));
        PermissionsFixture &data = m_server->data;
        m_server->addUser(10);
        data.addRoom(7);
        data.addMember(10, 7);
        data.addTextMessage(100, 10, 7);
        data.setBasicPublicRoomPermissions(QStringLiteral(
            "canSendTextMessagesInMainThread=G canAttachOrDeleteFilesInOwnTextMessagesInMainThread=G"));
        m_bearer = QStringLiteral("Bearer ") + m_server->addSession(10);
    }
    void cleanup()
    {
        m_server.reset();
        m_folder.reset();
    }

    void failureAnswered_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("arguments");

        const QString file = QStringLiteral("file=@") + QStringLiteral("%1/a.txt");
        QTest::newRow("message") << QByteArray("BEFORE INSERT ON TEXT_MESSAGE") << "/api/v1/rooms/7/messages"
                                 << QStringList{"--data-binary", R"({"content": "hello"})"};
        QTest::newRow("read mark") << QByteArray("BEFORE UPDATE ON TEXT_MESSAGE") << "/api/v1/messages/100/read"
                                   << QStringList();
        // The record's write fails within the protocol's handler.
        QTest::newRow("attached file") << QByteArray("BEFORE INSERT ON ATTACHMENT")
                                       << "/api/v1/messages/100/attachments" << QStringList{"-F", file};
        // The record is made; the write of the web road's own step after it fails.
        QTest::newRow("attached file, its state") << QByteArray("BEFORE UPDATE ON ATTACHMENT")
                                                  << "/api/v1/messages/100/attachments" << QStringList{"-F", file};
        // In a later turn, once the thread pool has stored the file.
        QTest::newRow("attached file, stored")
            << QByteArray("BEFORE UPDATE ON ATTACHMENT WHEN NEW.ATTACHMENT_STATE = 12")
            << "/api/v1/messages/100/attachments" << QStringList{"-F", file};
    }

    void failureAnswered()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QString, path);
        QFETCH(QStringList, arguments);

        arguments.replaceInStrings(QStringLiteral("%1"), m_folder->path());
        QVERIFY(refuse(refused));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("DataLayerException")));
        // Well within the helper's own time limit: an answer that does not
        // come is the fault.
        const CurlAnswer failed = m_server->request(QStringLiteral("POST"), path, m_bearer,
                                                    arguments + QStringList{QStringLiteral("--max-time"), "20"});
        QCOMPARE(failed.status, 500);
        QCOMPARE(failed.json(), (QJsonObject{{"httpStatusCode", 500},
                                             {"errorText", "The server could not carry out the request: storage error"}}));
        QTRY_COMPARE(incomingFiles(), 0);

        const CurlAnswer served = m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/rooms/7/messages"),
                                                    m_bearer);
        QCOMPARE(served.status, 200);
    }
};

CORVAN_TEST_APPLICATION_MAIN(StorageFailureAnswersTest)
#include "StorageFailureAnswersTest.moc"

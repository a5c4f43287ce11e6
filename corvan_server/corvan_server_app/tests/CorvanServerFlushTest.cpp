#include "CorvanServerProgram.h"
#include "FlushControl.h"

#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/ImportUsersRequest.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace client_server_protocol;

namespace {

constexpr char FlushTestRootPassword[] = "Root-pass-1";

// The answer to the room's creation among the payloads, null when none is.
std::shared_ptr<CreatePublicRoomResponse> flushTestAnswerIn(const QList<QByteArray> &payloads)
{
    for (const QByteArray &payload : payloads) {
        const std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        if (auto answer = std::dynamic_pointer_cast<CreatePublicRoomResponse>(message))
            return answer;
    }
    return nullptr;
}

} // namespace

// The program with its flushes to disk held back or failing (a library
// preloaded in front of fsync and fdatasync): a write is answered only once
// the flush that stores it is done, and a failed flush is never answered
// as success, whatever the program did since it started: written from its
// command line (an administrator created, a password changed), saved its
// cache at a clean stop, imported users.
class CorvanServerFlushTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }

    // The program running as the start asks for, and a client logged in as
    // its administrator; what came before the write is answered.
    static std::unique_ptr<TlsTestClient> startProgram(const QString &start, const QString &storageDir,
                                                       const FlushControl &flushes,
                                                       std::unique_ptr<CorvanServerProgram> *program)
    {
        const QProcessEnvironment environment = flushes.environment();
        QString userName = QStringLiteral("admin");
        QString password;
        if (start == QLatin1String("create admin")) {
            *program = std::make_unique<CorvanServerProgram>(
                storageDir,
                QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), QStringLiteral("root"),
                            QStringLiteral("--password"), QString::fromLatin1(FlushTestRootPassword)},
                environment);
            userName = QStringLiteral("root");
            password = QString::fromLatin1(FlushTestRootPassword);
        } else {
            *program = std::make_unique<CorvanServerProgram>(storageDir, QStringList(), environment);
            password = (*program)->waitForAdminPassword();
        }
        if (password.isEmpty() || !(*program)->waitUntilListening())
            return nullptr;
        if (start == QLatin1String("restart") || start == QLatin1String("change password")) {
            // A clean stop saves the cache, which the next start reads and drops.
            if ((*program)->stop(SIGTERM) != 0)
                return nullptr;
            QStringList arguments;
            if (start == QLatin1String("change password")) {
                password = QString::fromLatin1(FlushTestRootPassword);
                arguments = QStringList{QStringLiteral("--change-password"), QStringLiteral("--username"),
                                        userName, QStringLiteral("--password"), password};
            }
            *program = std::make_unique<CorvanServerProgram>(storageDir, arguments, environment);
            if (!(*program)->waitUntilListening())
                return nullptr;
        }
        std::unique_ptr<TlsTestClient> client = adminClientOf((*program)->port(), password, userName);
        if (client && start == QLatin1String("import")) {
            const QList<UserToImport> records{
                UserToImport(QStringLiteral("imported"), QStringLiteral("Imported-1"), UserStatus::Active, true,
                             UserProperties(), {}, {})};
            const auto imported = exchangeWithProgram<ImportUsersResponse>(*client, ImportUsersRequest(3, records));
            if (!imported || imported->error().errorCode() != ResponseErrorCode::NoError)
                return nullptr;
        }
        return client;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanup() { QDir(storageDir()).removeRecursively(); }

    void writeIsAnsweredAfterItsFlush_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("isFlushFailing");
        for (const char *start : {"first start", "create admin", "restart", "change password", "import"}) {
            QTest::addRow("%s, flush held", start) << QString::fromLatin1(start) << false;
            QTest::addRow("%s, flush failing", start) << QString::fromLatin1(start) << true;
        }
    }

    void writeIsAnsweredAfterItsFlush()
    {
        QFETCH(QString, start);
        QFETCH(bool, isFlushFailing);
        FlushControl flushes(m_dir.path());
        std::unique_ptr<CorvanServerProgram> program;
        const std::unique_ptr<TlsTestClient> client = startProgram(start, storageDir(), flushes, &program);
        QVERIFY2(client, qPrintable(program ? program->output() : QString()));
        // What the start wrote is on disk before the room is asked for.
        QTest::qWait(200);
        client->takePayloads();

        const CreatePublicRoomRequest request = createPublicRoomRequest(10, QStringLiteral("durable"));
        if (isFlushFailing) {
            QVERIFY(flushes.setMode(FlushControl::Fail));
            const auto answer = exchangeWithProgram<CreatePublicRoomResponse>(*client, request);
            // Either a failure, or the connection closed without an answer.
            QVERIFY2(!answer || answer->error().errorCode() != ResponseErrorCode::NoError,
                     qPrintable(answer->toString()));
            QVERIFY(flushes.setMode(FlushControl::Pass));
            return;
        }

        QVERIFY(flushes.setMode(FlushControl::Hold));
        const int heldBefore = flushes.heldCount();
        client->sendPayload(request.toByteArray(false));
        QVERIFY(flushes.waitForHeld(heldBefore + 1));
        // Room for an answer that does not wait for the flush to arrive.
        QTest::qWait(300);
        QList<QByteArray> received = client->takePayloads();
        QVERIFY2(!flushTestAnswerIn(received), "answered while its flush was held");

        QVERIFY(flushes.setMode(FlushControl::Pass));
        std::shared_ptr<CreatePublicRoomResponse> answer;
        while (!answer && client->waitForPayloads(1))
            answer = flushTestAnswerIn(client->takePayloads());
        QVERIFY(answer);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
    }

    // The web API's answers wait for their flush as well: a log-in stores
    // the session it answers with.
    void webAnswerIsSentAfterItsFlush_data()
    {
        QTest::addColumn<bool>("isFlushFailing");
        QTest::newRow("flush held") << false;
        QTest::newRow("flush failing") << true;
    }

    void webAnswerIsSentAfterItsFlush()
    {
        QFETCH(bool, isFlushFailing);
        FlushControl flushes(m_dir.path());
        CorvanServerProgram program(storageDir(), QStringList(), flushes.environment());
        const QString password = program.waitForAdminPassword();
        QVERIFY2(!password.isEmpty() && program.waitUntilListening(), qPrintable(program.output()));
        QTest::qWait(200);

        QVERIFY(flushes.setMode(isFlushFailing ? FlushControl::Fail : FlushControl::Hold));
        const int heldBefore = flushes.heldCount();
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sSk"), QStringLiteral("-i"), QStringLiteral("--max-time"), QStringLiteral("30"),
                    QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                    QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password),
                    QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(program.port())});
        if (!isFlushFailing) {
            QVERIFY(flushes.waitForHeld(heldBefore + 1));
            // Room for an answer that does not wait for the flush to arrive.
            QVERIFY2(!curl.waitForFinished(300), curl.readAllStandardOutput().constData());
            QVERIFY(flushes.setMode(FlushControl::Pass));
        }
        QVERIFY(curl.waitForFinished(40000));
        const QByteArray answer = curl.readAllStandardOutput();
        QVERIFY(flushes.setMode(FlushControl::Pass));
        if (isFlushFailing) {
            // A bare failure that ends the connection: no session, no cookie.
            QVERIFY2(answer.startsWith("HTTP/1.1 500"), answer.constData());
            QVERIFY2(answer.contains("Connection: close"), answer.constData());
            QVERIFY2(!answer.contains("CorvanUserSessionId") && !answer.contains("userSessionId"), answer.constData());
        } else {
            QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        }
    }
};

QTEST_GUILESS_MAIN(CorvanServerFlushTest)
#include "CorvanServerFlushTest.moc"

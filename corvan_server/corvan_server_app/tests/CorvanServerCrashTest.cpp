#include "CorvanServerProgram.h"

#include "RoomDao.h"
#include "StorageImpl.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"

#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/TextMessagesRequest.h"
#include "client_server_protocol/TextMessagesResponse.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int CrashTestKills = 20;
constexpr int CrashTestPosters = 4;
constexpr qint64 CrashTestRoomId = 1;
constexpr int CrashTestReadBatch = 100;
constexpr char CrashTestPassword[] = "Crash-test-1";

QString crashTestUserName(qint64 userId)
{
    return QStringLiteral("crash%1").arg(userId);
}

// The posters' users, members of one public room, written before the first
// start; a user table that is not empty keeps the program from writing its
// initial data.
void fillCrashTestStorage(const QString &databasePath)
{
    StorageImpl storage(databasePath);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString hash = User::calculatePasswordHash(QString::fromLatin1(CrashTestPassword));
    storage.roomDao()->insertOrReplaceRoom(
        Room(CrashTestRoomId, RoomType::Public, QStringLiteral("crash"), RoomProperties(), now, now));
    for (qint64 userId = 1; userId <= CrashTestPosters; ++userId) {
        storage.userDao()->insertOrReplaceUser(
            User(userId, crashTestUserName(userId), hash, UserStatus::Active, false, UserProperties(), now, now));
        storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, CrashTestRoomId, UserToRoomRelationProperties()));
    }
}

bool logInCrashTestUser(TlsTestClient &client, quint16 port, qint64 userId)
{
    using namespace client_server_protocol;
    if (!client.connectTo(port))
        return false;
    const auto handshake = exchangeWithProgram<HandshakeResponse>(
        client, HandshakeRequest(1, 21, HostPort(), {NetworkMessageType::LoginRequest}));
    if (!handshake || handshake->error().errorCode() != ResponseErrorCode::NoError)
        return false;
    const auto login = exchangeWithProgram<LoginResponse>(
        client, LoginRequest(2, crashTestUserName(userId), QString::fromLatin1(CrashTestPassword),
                             ClientType::LinuxDesktop, QString(), false));
    return login && login->status() == LoginResponseStatus::Success;
}

// Texts of the messages whose creation was answered, by the id the answer
// gave, and what went wrong on the way.
struct CrashTestAnswers
{
    QHash<qint64, QString> texts;
    QStringList faults;
};

// A logged-in client that posts into the room as fast as the server
// answers: the next message leaves as soon as the answer to the one before
// arrived.
class CrashTestPoster
{
public:
    CrashTestPoster(qint64 userId, int round, CrashTestAnswers *answers)
        : m_userId(userId)
        , m_round(round)
        , m_answers(answers)
    {
    }

    bool logIn(quint16 port) { return logInCrashTestUser(m_client, port, m_userId); }
    bool isConnected() const { return m_client.isConnected(); }

    void startPosting()
    {
        // Runs after the client's own slot has collected the frames.
        QObject::connect(&m_client.socket(), &QSslSocket::readyRead, &m_client, [this] { takeAnswers(); });
        takeAnswers();
        post();
    }
    // Answers still arriving are recorded, but nothing more is sent.
    void stopPosting() { m_isPosting = false; }

private:
    void post()
    {
        ++m_requestId;
        m_text = QStringLiteral("Round %1, user %2, message %3").arg(m_round).arg(m_userId).arg(m_requestId);
        m_client.sendPayload(client_server_protocol::CreateTextMessageRequest(
                                 m_requestId, CrashTestRoomId, 0, TextMessageType::Regular,
                                 TextMarkupType::TextPlain, m_text, TextMessageProperties().toByteArray())
                                 .toByteArray(false));
    }

    void takeAnswers()
    {
        using namespace client_server_protocol;
        for (const QByteArray &payload : m_client.takePayloads()) {
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            const auto *answer = dynamic_cast<const CreateTextMessageResponse *>(message.get());
            if (!answer)
                continue; // events of the room and the session
            const qint64 id = answer->createdTextMessageId();
            if (answer->requestId() != m_requestId || id <= 0) {
                m_answers->faults.append(QStringLiteral("%1: answer %2 with id %3 to request %4")
                                             .arg(crashTestUserName(m_userId))
                                             .arg(answer->requestId())
                                             .arg(id)
                                             .arg(m_requestId));
                m_isPosting = false;
                continue;
            }
            // An id handed out again after a restart was answered for a
            // message that the killed server never stored.
            if (m_answers->texts.contains(id))
                m_answers->faults.append(QStringLiteral("id %1 answered for \"%2\" and again for \"%3\"")
                                             .arg(id)
                                             .arg(m_answers->texts.value(id), m_text));
            m_answers->texts.insert(id, m_text);
            if (m_isPosting)
                post();
        }
    }

    TlsTestClient m_client;
    qint64 m_userId;
    int m_round;
    CrashTestAnswers *m_answers;
    qint32 m_requestId = 2;
    QString m_text;
    bool m_isPosting = true;
};

// The stored messages of these ids, read through the server: text by id.
QHash<qint64, QString> readCrashTestMessages(TlsTestClient &client, const QList<qint64> &ids)
{
    using namespace client_server_protocol;
    QHash<qint64, QString> texts;
    for (qsizetype at = 0; at < ids.size(); at += CrashTestReadBatch) {
        QByteArray packedIds;
        for (const qint64 id : ids.mid(at, CrashTestReadBatch)) {
            char bytes[sizeof(qint64)];
            qToLittleEndian(id, bytes);
            packedIds.append(bytes, sizeof bytes);
        }
        ArgList args;
        args.appendInt32(qint32(3 + at / CrashTestReadBatch));
        args.appendByteArray(packedIds);
        const auto answer = exchangeWithProgram<TextMessagesResponse>(client, TextMessagesRequest::fromArgs(args));
        if (!answer)
            break;
        for (const TextMessage &message : answer->textMessages().textMessages())
            texts.insert(message.textMessageId(), message.text());
    }
    return texts;
}

} // namespace

// The real program killed at random moments while clients post into a
// room: every message whose creation was answered is there after the
// restart, with its text. A lost message shows either as its id answered
// again for another message after a restart, or as missing at the end.
class CorvanServerCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void answeredMessagesSurviveKills()
    {
        QTemporaryDir dir;
        const QString storageDir = dir.filePath(QStringLiteral("storage"));
        const QString databasePath = storageDir + QStringLiteral("/corvan_server_database_v9.db");
        fillCrashTestStorage(databasePath);

        CrashTestAnswers answers;
        for (int round = 1; round <= CrashTestKills; ++round) {
            // The killed server's lock file is still there; the start goes past it.
            QCOMPARE(QFile::exists(databasePath + QStringLiteral(".lock")), round > 1);
            CorvanServerProgram server(storageDir);
            QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
            std::vector<std::unique_ptr<CrashTestPoster>> posters;
            for (qint64 userId = 1; userId <= CrashTestPosters; ++userId) {
                posters.push_back(std::make_unique<CrashTestPoster>(userId, round, &answers));
                QVERIFY2(posters.back()->logIn(server.port()), qPrintable(server.output()));
            }
            for (const auto &poster : posters)
                poster->startPosting();

            QTest::qWait(QRandomGenerator::global()->bounded(100, 600));
            ::kill(pid_t(server.process().processId()), SIGKILL);
            QVERIFY(server.process().waitForFinished(CorvanServerProgram::Wait));
            QCOMPARE(server.process().exitStatus(), QProcess::CrashExit);

            // Answers the server wrote before it died are still on their
            // way to the clients.
            for (const auto &poster : posters)
                poster->stopPosting();
            QDeadlineTimer deadline(CorvanServerProgram::Wait);
            const auto anyConnected = [&posters] {
                return std::any_of(posters.begin(), posters.end(),
                                   [](const auto &poster) { return poster->isConnected(); });
            };
            while (anyConnected() && !deadline.hasExpired())
                QTest::qWait(5);
            QVERIFY(!anyConnected());
            QVERIFY2(answers.faults.isEmpty(), qPrintable(answers.faults.join(QLatin1Char('\n'))));
        }
        QVERIFY(!answers.texts.isEmpty());

        CorvanServerProgram server(storageDir);
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        TlsTestClient reader;
        QVERIFY2(logInCrashTestUser(reader, server.port(), 1), qPrintable(server.output()));
        QList<qint64> ids = answers.texts.keys();
        std::sort(ids.begin(), ids.end());
        const QHash<qint64, QString> stored = readCrashTestMessages(reader, ids);
        QStringList lost;
        for (const qint64 id : std::as_const(ids)) {
            if (stored.value(id) != answers.texts.value(id))
                lost.append(QStringLiteral("%1 \"%2\": stored \"%3\"")
                                .arg(id)
                                .arg(answers.texts.value(id), stored.value(id)));
        }
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QLatin1Char('\n'))));
        qInfo("%d answered creations read back after %d kills", int(ids.size()), CrashTestKills);
        QCOMPARE(server.stop(SIGTERM), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerCrashTest)
#include "CorvanServerCrashTest.moc"

/*
 * Runs a web API server inside the test process, sends it multipart uploads and compares four
 * things with the expected ones: the answer, the messages and attachments in the engine, the files
 * on disk and the progress events sent to connected clients. init builds a new folder, server,
 * users and clients before each data row, and cleanup takes them down in reverse, so every row
 * starts with the same ids. A usual test posts a form, checks the answer, then reads the results
 * straight from the engine and the storage. Tests about timing act from within engine events or
 * timers while the request is still running.
 */
#include "HttpApiTestServer.h"
#include "SessionTimeOutClock.h"

#include "SessionTestClients.h"
#include "TestApplication.h"
#include "ThreadPoolBlocker.h"

#include "HttpRequestProcessorImpl.h"
#include "JsonBodyDocument.h"
#include "JsonRequestHandler.h"
#include "tasks/AddAttachmentTask.h"
#include "tasks/CreateTextMessageTask.h"

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "Engine.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "client_server_protocol/CreateAttachmentResponse.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/TextMessageFrameBudget.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonParseError>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

using namespace client_server_protocol;
using namespace http_request_processor_impl;

namespace {

// The tasks' response slots, reachable from a test.
struct OpenAddAttachmentTask : AddAttachmentTask
{
    using AddAttachmentTask::AddAttachmentTask;
    using AddAttachmentTask::onResponseCreated;
};

// The using declaration repeats the slot's name in a struct, where members are public by default,
// so a test can hand the task a response directly, without a request having been sent to the
// engine.
struct OpenCreateTextMessageTask : CreateTextMessageTask
{
    using CreateTextMessageTask::CreateTextMessageTask;
    using CreateTextMessageTask::onResponseCreated;
};

// Gives 40 lower-case hex digits. The same text serves as the value of a Content-SHA1 header and
// as the expected checksum of a stored attachment, so both sides have to stay in this form.
QString sha1Hex(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

// Bytes that look like delimiters and line ends.
QByteArray binarySample()
{
    // The length is given because the sample starts with a zero byte: built from the literal
    // alone, the array would end there and be empty. Eight bytes repeated 1000 times make 8000
    // bytes, with a line end and two dashes in each repetition, as in front of a multipart
    // boundary.
    return QByteArray("\x00\x01\r\n--x\xff", 8).repeated(1000);
}

// The state names are taken from the enumeration, so the expected rows follow a renamed state
// without an edit here.
const QString Ready = AttachmentState(AttachmentState::ReadyForDownloadFromServerToClient).name();
const QString Mismatch = AttachmentState(AttachmentState::ChecksumVerificationOnServerSideMismatch).name();

} // namespace

// The multipart uploads of the web API over curl -F: messages with files
// shared into rooms, files attached to a message, and what each leaves in
// the engine and on disk, and the progress the room's clients see.
class UploadEndpointsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // Keeps its attachments below m_folder, so it has to be gone before the folder is removed. The
    // order of these two members gives that on destruction, and cleanup does the same by hand.
    std::unique_ptr<HttpApiTestServer> m_server;
    // The whole value of the Authorization header, scheme included. It is a Bearer session of user
    // 10 after init; credentialsLostMidway puts Basic credentials in its place.
    QString m_bearer;
    // File name to content. The files curl reads are written from it, and the bytes, sizes and
    // checksums of stored attachments are compared with it by file name, so a stored attachment
    // has to keep its sample's name to be checked.
    QHash<QString, QByteArray> m_samples;
    // Attachment id: the states it was given, in order.
    QHash<qint64, QStringList> m_states;
    // User id: the rooms the user is a member of.
    const QHash<qint64, QList<qint64>> m_roomsOf{{10, {7, 8}}, {11, {7, 8, 9}}, {12, {7}}};
    // User id: a binary-protocol client of the user.
    std::map<qint64, std::unique_ptr<TlsTestClient>> m_clients;

    AttachmentFileStorage *files() { return AttachmentFileStorage::instance(&m_server->server); }
    Engine *engine() { return m_server->data.engine; }

    QString sample(const QString &name) { return m_folder->filePath(QStringLiteral("in/") + name); }

    // A form item of curl -F: a name and a value, a file given by its
    // sample name ("@a.txt"), or a file whose content becomes the value
    // ("<hi.json").
    QString item(const QString &text)
    {
        QString expanded = text;
        // Only a name right behind @ or < is replaced, so "file=@a.txt" becomes "file=@" and the
        // full path, while the rest, such as ";filename=...", stays. A replaced name has a slash
        // before it and is not matched again. The keys come in no fixed order, which is harmless
        // as long as no sample name is the beginning of another.
        for (const QString &name : m_samples.keys())
            expanded.replace(QLatin1Char('@') + name, QLatin1Char('@') + sample(name))
                .replace(QLatin1Char('<') + name, QLatin1Char('<') + sample(name));
        return expanded;
    }

    // Sends the form with the current credentials and comes back with the finished answer. Each
    // item becomes its own -F argument, and curl writes the parts in that order, which the tests
    // on the order of files depend on.
    CurlAnswer post(const QString &path, const QStringList &form)
    {
        QStringList more;
        for (const QString &text : form)
            more += QStringList{QStringLiteral("-F"), item(text)};
        return m_server->request(QStringLiteral("POST"), path, m_bearer, more);
    }

    // "file=state" of each attachment of the message, in id order.
    QStringList attachmentsOf(qint64 textMessageId)
    {
        QStringList described;
        const AttachmentSet attachments = engine()->attachmentEngine()->attachmentsByTextMessageId(textMessageId);
        for (const Attachment &attachment : attachments.attachments())
            described.append(attachment.fileName() + QLatin1Char('=') + attachment.attachmentState().name());
        return described;
    }

    // "room:text:attachments" of each message but the fixture's.
    QStringList madeMessages()
    {
        QStringList made;
        // The result is ordered by room id and not by the order of the query: a share into
        // "?roomId=8&roomId=7" is still described with room 7 first. Messages in other rooms would
        // not show up here.
        for (qint64 roomId : {7, 8, 9}) {
            const TextMessageSet messages = engine()->textMessageEngine()->textMessagesAfter(roomId, 0, 0, 100);
            for (const TextMessage &message : messages.textMessages()) {
                // The two messages init puts in place are in every row. A test that attaches to
                // message 100 therefore sees nothing of it here and has to ask attachmentsOf(100).
                if (message.textMessageId() == 100 || message.textMessageId() == 200)
                    continue;
                // Text and attachments go in with one call of arg, so a percent sign in the text
                // is not taken for a placeholder. A message without files ends in a colon, as in
                // "7:hi:".
                made.append(QStringLiteral("%1:%2:%3")
                                .arg(roomId)
                                .arg(message.text(), attachmentsOf(message.textMessageId()).join(QLatin1Char(','))));
            }
        }
        return made;
    }

    // Every stored file holds its sample's bytes; a ready attachment
    // carries their SHA-1.
    void verifyFilesOnDisk()
    {
        // Each row starts on an empty storage, so the few attachments a request makes are looked
        // for among the first 20 ids. Ids without a record are skipped; a test that makes more
        // files than that needs a higher bound.
        for (qint64 id = 1; id <= 20; ++id) {
            const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(id);
            if (attachment.isNull())
                continue;
            QFile file(files()->filePath(id));
            // A record without a file fails here, whatever its state, so a checksum mismatch is
            // expected to leave its bytes on disk too. A test whose upload fails to be stored must
            // not call this method.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QCOMPARE(file.readAll(), m_samples.value(attachment.fileName()));
            if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
                QCOMPARE(QString::fromLatin1(attachment.fileChecksum().toHex()),
                         sha1Hex(m_samples.value(attachment.fileName())));
        }
    }

    // Each client learns of every file stored in its user's rooms, one
    // file after the other, that all of it is in (the file was hashed as it
    // arrived); of the other rooms' files nothing.
    void verifyProgressEvents()
    {
        // The expected list is built for each user from the records in the engine: for a.txt
        // stored as attachment 1 in room 7 it is "1:5", five bytes being the whole file. After a
        // share into rooms 7 and 8, user 12 is due only the event of room 7, and after a refused
        // request the list is empty for everyone.
        for (const auto &[userId, client] : m_clients) {
            QStringList expected;
            for (qint64 id = 1; id <= 20; ++id) {
                const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(id);
                if (attachment.isNull() || !m_roomsOf.value(userId).contains(attachment.roomId()))
                    continue;
                expected.append(QStringLiteral("%1:%2").arg(id).arg(m_samples.value(attachment.fileName()).size()));
            }
            QCOMPARE(SessionTestClients::uploadProgressEvents(*client, expected.size()), expected);
        }
    }

    // The parts' files of the requests so far, named or still open: none
    // once their requests are done, whatever the outcome.
    qsizetype incomingFiles()
    {
        // Counts folder entries and also the open descriptors of this process that point into the
        // folder, since a file already removed by name stays on disk while it is held open. A file
        // both named and open counts twice, which does not matter because callers compare with
        // zero only. It depends on the Linux /proc file system and on the server running in this
        // process.
        const QString folder = files()->incomingFolderPath();
        qsizetype count = QDir(folder).entryList(QDir::Files | QDir::Hidden).size();
        // QDir::System is needed to list links whose target no longer exists, which is how the
        // descriptor of a removed file appears. The slash after the folder keeps a sibling whose
        // name merely starts the same from being counted.
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            count += fd.symLinkTarget().startsWith(folder + QLatin1Char('/')) ? 1 : 0;
        return count;
    }

    // Compares the whole JSON object, so an unexpected extra key fails as much as a wrong text. An
    // empty errorText means the key has to be absent. A failed comparison leaves only this helper:
    // the failure is recorded, but the calling test goes on to its next line.
    void compareAnswer(const CurlAnswer &answer, int status, const QString &errorText)
    {
        QCOMPARE(answer.status, status);
        QJsonObject expected{{"httpStatusCode", status}};
        if (!errorText.isEmpty())
            expected.insert(QStringLiteral("errorText"), errorText);
        QCOMPARE(answer.json(), expected);
    }

private slots:
    // A type carried by a signal has to be registered before it can pass through a queued
    // connection, so this is done once, before the first test.
    void initTestCase() { qRegisterMetaType<JsonResponse>(); }

    // User 10 in rooms 7 and 8, user 11 in all three, user 12 in 7; message
    // 100 of user 10 in room 7, message 200 of user 11 in room 9. Members
    // may send text and files. Each user has a client connected.
    void init()
    {
        // The steps build on one another: the folder before the samples and the server's storage,
        // the rooms and users before the memberships and messages, the users before the session
        // and the clients.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("in")));
        // The last samples are sized from the limits they are to break. many.json holds MaxValues
        // + 1 zeros, long.json a text one character over MaxTextLength. huge.json has
        // MaxJsonBodySize letters inside 15 bytes of JSON around them, so the part as a whole is
        // 15 bytes over.
        m_samples = {{QStringLiteral("a.txt"), "hello"},
                     {QStringLiteral("b.bin"), binarySample()},
                     {QStringLiteral("empty.txt"), QByteArray()},
                     {QStringLiteral("hi.json"), R"({"content": "hi"})"},
                     {QStringLiteral("bad.json"), R"({"content": )"},
                     {QStringLiteral("half.json"), R"({"content": "hi \ud83d"})"},
                     {QStringLiteral("many.json"), "[" + QByteArray("0,").repeated(JsonBodyDocument::MaxValues) + "0]"},
                     {QStringLiteral("long.json"), "{\"content\": \"" + QByteArray(TextMessageFrameBudget::MaxTextLength + 1, 'l') + "\"}"},
                     {QStringLiteral("huge.json"), "{\"content\": \"" + QByteArray(HttpRequestProcessorImpl::MaxJsonBodySize, 'h') + "\"}"}};
        // Each file is closed at the end of its turn of the loop, which flushes it, so curl finds
        // the complete content later.
        for (auto it = m_samples.cbegin(); it != m_samples.cend(); ++it) {
            QFile file(sample(it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        m_server = std::make_unique<HttpApiTestServer>(QString(), m_folder->filePath(QStringLiteral("attachments")));
        PermissionsFixture &data = m_server->data;
        for (qint64 roomId : {7, 8, 9})
            data.addRoom(roomId);
        for (auto it = m_roomsOf.cbegin(); it != m_roomsOf.cend(); ++it) {
            m_server->addUser(it.key());
            for (qint64 roomId : it.value())
                data.addMember(it.key(), roomId);
        }
        data.addTextMessage(100, 10, 7);
        data.addTextMessage(200, 11, 9);
        // Granted to the members of public rooms in general; a room can be given permissions of
        // its own over these, as shareRefusedInOneRoom does with room 8.
        data.setBasicPublicRoomPermissions(
            QStringLiteral("canSendTextMessagesInMainThread=G canSendFilesIntoRoomInMainThread=G "
                           "canAttachOrDeleteFilesInOwnTextMessagesInMainThread=G"));
        // Requests are made as user 10, who is not a member of room 9. That makes room 9, and
        // message 200 in it, the stock example of a room of others.
        m_bearer = QStringLiteral("Bearer ") + m_server->addSession(10);
        for (auto it = m_roomsOf.cbegin(); it != m_roomsOf.cend(); ++it)
            m_clients[it.key()] = SessionTestClients::connectUser(m_server->server, it.key());
        // The test object lives through all rows while attachment ids start again with each
        // server, so states left from the row before would be mixed with the new ones under the
        // same id.
        m_states.clear();
        // Only updates are recorded, not the creation of the record, so the first entry for an
        // upload is the state it is moved to when its transfer begins. The event type has to be
        // checked before the cast, because a static cast does not verify what the event really is.
        connect(engine(), &Engine::engineEvent, this, [this](const EngineEvent &event) {
            if (event.type().value() != EngineEventType::AttachmentUpdated)
                return;
            const Attachment &attachment = static_cast<const AttachmentUpdatedEngineEvent &>(event).attachment();
            m_states[attachment.attachmentId()].append(attachment.attachmentState().name());
        });
    }
    void cleanup()
    {
        // The clients go while the server they are connected to still exists, and the folder goes
        // last, when the server no longer has files in it.
        m_clients.clear();
        m_server.reset();
        m_folder.reset();
    }

    void share_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QStringList>("made");

        const QString json = QStringLiteral("json=<hi.json;type=application/json");
        const QString a = QStringLiteral("file=@a.txt");
        const QString b = QStringLiteral("file=@b.bin");
        // Uses curl's headers= option to give the file part a header of its own. The quotes keep
        // the header's value together within the form item.
        auto b_declaring = [](const QString &hex) {
            return QStringLiteral("file=@b.bin;headers=\"Content-SHA1: %1\"").arg(hex);
        };
        // The expected text comes from Qt's own parser, run on the same broken document as
        // bad.json, so the row does not depend on the wording of the Qt in use.
        QJsonParseError parseError;
        QJsonDocument::fromJson(R"({"content": )", &parseError);
        // The error is set by hand just to get Qt's wording for it: a body with too many values is
        // expected to be reported like a document too large for Qt's parser.
        QJsonParseError tooLarge;
        tooLarge.error = QJsonParseError::DocumentTooLarge;
        QJsonParseError halfPair;
        halfPair.error = QJsonParseError::IllegalEscapeSequence;

        QTest::newRow("a file into two rooms, one after the other")
            << "?roomId=7&roomId=8" << QStringList{json, a} << 200 << QString()
            << QStringList{"7:hi:a.txt=" + Ready, "8:hi:a.txt=" + Ready};
        QTest::newRow("the same room twice, one message") << "?roomId=7&roomId=7" << QStringList{json, a} << 200
                                                          << QString() << QStringList{"7:hi:a.txt=" + Ready};
        // Two hundred parameters but only two different rooms, so the limit of 20 has to be
        // applied after duplicates are dropped. mid(1) cuts the leading ampersand before the
        // question mark is put in front.
        QString repeated;
        for (int i = 0; i < 100; ++i)
            repeated += QStringLiteral("&roomId=7&roomId=8");
        QTest::newRow("rooms repeated a hundred times count once")
            << "?" + repeated.mid(1) << QStringList{json, a} << 200 << QString()
            << QStringList{"7:hi:a.txt=" + Ready, "8:hi:a.txt=" + Ready};
        // Rooms 1 to 21, of which only 7, 8 and 9 exist. The row expects 400 for the number of
        // rooms and not 500 for a refused one, so the count has to be checked before any room is
        // looked at.
        QString tooMany;
        for (int room = 1; room <= 21; ++room)
            tooMany += QStringLiteral("&roomId=%1").arg(room);
        QTest::newRow("one room more than allowed, nothing written")
            << "?" + tooMany.mid(1) << QStringList{json, a} << 400 << "At most 20 rooms per request" << QStringList();
        QTest::newRow("rid without roomId")
            << "?rid=8" << QStringList{json, a} << 200 << QString() << QStringList{"8:hi:a.txt=" + Ready};
        // rid stands in only when roomId is absent. A roomId that is present but unreadable is an
        // error, even though the rid beside it names a room that would accept the message.
        QTest::newRow("roomId that does not parse, rid not read")
            << "?roomId=x&rid=7" << QStringList{json, a} << 400 << "Room ID required" << QStringList();
        QTest::newRow("no room") << "" << QStringList{json, a} << 400 << "Room ID required" << QStringList();
        // The file sent first gets the lower attachment id. attachmentsOf lists by id, so b.bin in
        // front of a.txt shows that the body's order was kept.
        QTest::newRow("two files in body order")
            << "?roomId=7" << QStringList{json, b, a} << 200 << QString()
            << QStringList{"7:hi:b.bin=" + Ready + ",a.txt=" + Ready};
        QTest::newRow("declared checksum that matches")
            << "?roomId=7" << QStringList{json, b_declaring(sha1Hex(binarySample()))} << 200 << QString()
            << QStringList{"7:hi:b.bin=" + Ready};
        // The answer is an error although something was written: the message and the attachment
        // stay, the latter marked as a mismatch. A client that repeats the request adds a second
        // message.
        QTest::newRow("declared checksum that differs, the record kept as a mismatch")
            << "?roomId=7" << QStringList{json, b_declaring(sha1Hex("other"))} << 400
            << "Attachment checksum mismatch" << QStringList{"7:hi:b.bin=" + Mismatch};
        QTest::newRow("a mismatch stops the request, later rooms get nothing")
            << "?roomId=7&roomId=8" << QStringList{json, b_declaring(sha1Hex("other"))} << 400
            << "Attachment checksum mismatch" << QStringList{"7:hi:b.bin=" + Mismatch};
        // Forty characters is the right length, but z is no hex digit; the next row has valid
        // digits but 4 of them instead of 40. Both are refused before a message is made, unlike a
        // well-formed checksum that does not match.
        QTest::newRow("declared checksum not hex")
            << "?roomId=7" << QStringList{json, b_declaring(QString(40, QLatin1Char('z')))} << 400
            << "Content-SHA1 is not a SHA-1 in hex" << QStringList();
        QTest::newRow("declared checksum too short")
            << "?roomId=7" << QStringList{json, b_declaring(QStringLiteral("abcd"))} << 400
            << "Content-SHA1 is not a SHA-1 in hex" << QStringList();
        QTest::newRow("files only") << "?roomId=7" << QStringList{a} << 400 << "Message part not found"
                                    << QStringList();
        // The message part is recognized by its content type, not by the field name "json", so the
        // same JSON sent as text/plain counts as missing.
        QTest::newRow("JSON typed as text")
            << "?roomId=7" << QStringList{QStringLiteral("json=<hi.json;type=text/plain"), a} << 400
            << "Message part not found" << QStringList();
        QTest::newRow("JSON that does not parse")
            << "?roomId=7" << QStringList{QStringLiteral("json=<bad.json;type=application/json"), a} << 400
            << "JSON Parse Error: " + parseError.errorString() << QStringList();
        QTest::newRow("JSON with half a surrogate pair")
            << "?roomId=7" << QStringList{QStringLiteral("json=<half.json;type=application/json"), a} << 400
            << "JSON Parse Error: " + halfPair.errorString() << QStringList();
        QTest::newRow("JSON of more values than a body may hold")
            << "?roomId=7" << QStringList{QStringLiteral("json=<many.json;type=application/json"), a} << 400
            << "JSON Parse Error: " + tooLarge.errorString() << QStringList();
        // The part as a whole is still within the limit for a JSON body, so this row reaches the
        // check of the text's length, while huge.json in the next one is stopped by the size of
        // the part.
        QTest::newRow("message text one character too long")
            << "?roomId=7" << QStringList{QStringLiteral("json=<long.json;type=application/json"), a} << 413
            << QStringLiteral("The message text is longer than %1 characters").arg(TextMessageFrameBudget::MaxTextLength)
            << QStringList();
        QTest::newRow("message part larger than a JSON body")
            << "?roomId=7" << QStringList{QStringLiteral("json=<huge.json;type=application/json"), a} << 413
            << QStringLiteral("The message part is larger than %1 bytes").arg(HttpRequestProcessorImpl::MaxJsonBodySize)
            << QStringList();
        // A file of zero bytes is dropped without an error and the message goes out alone, hence
        // "7:hi:" with nothing after the colon. The attach request refuses the same form, because
        // there no file is left to attach.
        QTest::newRow("an empty file is no file")
            << "?roomId=7" << QStringList{json, QStringLiteral("file=@empty.txt")} << 200 << QString()
            << QStringList{"7:hi:"};
        // The refused room stands in the middle on purpose: room 7 comes before it and must still
        // get nothing, so all rooms have to be checked before the first write.
        QTest::newRow("a room without the right refuses the request before any room gets the message")
            << "?roomId=7&roomId=9&roomId=8" << QStringList{json, a} << 500
            << "Fail to start CreateTextMessageRequest processing" << QStringList();
    }

    void share()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, form);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        QFETCH(QStringList, made);

        compareAnswer(post(QStringLiteral("/api/v1/share-files") + query, form), status, errorText);
        QCOMPARE(madeMessages(), made);
        verifyFilesOnDisk();
        // Each file went through the upload's states in order.
        for (auto it = m_states.cbegin(); it != m_states.cend(); ++it) {
            // The first two states are the same for a good and for a mismatching file; the third
            // is left to the expected messages of the row. Rows that store nothing have no states,
            // and the loop does not run. The parentheses keep the preprocessor from splitting the
            // list at its comma.
            QCOMPARE(it.value().mid(0, 2),
                     (QStringList{AttachmentState(AttachmentState::UploadFromClientToServerInProgress).name(),
                                  AttachmentState(AttachmentState::ChecksumVerificationOnServerSideInProgress).name()}));
            QCOMPARE(it.value().size(), 3);
        }
        verifyProgressEvents();
        // Retried, because the answer can reach curl before the server has let go of the parts'
        // files.
        QTRY_COMPARE(incomingFiles(), 0);
    }

    void shareRefusedInOneRoom_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("withFile");
        // Room 8's own permissions over the members' granted ones.
        QTest::addColumn<QString>("room8");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("made");

        // G in these texts grants a right and D denies it. Each row denies room 8 one right, so it
        // shows which of the two the request really needed.
        const QString noFiles = QStringLiteral("canSendFilesIntoRoomInMainThread=D");
        const QString noText = QStringLiteral("canSendTextMessagesInMainThread=D");
        QTest::newRow("every room granted") << "?roomId=8&roomId=7" << true << QString() << 200
                                            << QStringList{"7:hi:a.txt=" + Ready, "8:hi:a.txt=" + Ready};
        QTest::newRow("the same room twice") << "?roomId=8&roomId=8" << true << QString() << 200
                                             << QStringList{"8:hi:a.txt=" + Ready};
        QTest::newRow("files refused in the last room") << "?roomId=7&roomId=8" << true << noFiles << 500
                                                        << QStringList();
        QTest::newRow("files refused in the only room") << "?roomId=8" << true << noFiles << 500 << QStringList();
        // The right to send files is asked for only when the request carries a file. With text
        // alone the same rooms and the same denial end in 200 and a message in both.
        QTest::newRow("files refused, none sent")
            << "?roomId=7&roomId=8" << false << noFiles << 200 << QStringList{"7:hi:", "8:hi:"};
        QTest::newRow("text refused in the last room") << "?roomId=7&roomId=8" << true << noText << 500
                                                       << QStringList();
        QTest::newRow("text refused in the first room") << "?roomId=8&roomId=7" << false << noText << 500
                                                        << QStringList();
        QTest::newRow("a room of others first") << "?roomId=9&roomId=7" << true << QString() << 500 << QStringList();
        // Room 99 was never made. It is answered with the same 500 and the same text as a room
        // that refuses, and it too keeps room 7 from getting the message.
        QTest::newRow("a room that does not exist last")
            << "?roomId=7&roomId=99" << true << QString() << 500 << QStringList();
    }

    // A share that one of its rooms refuses writes nothing: the rooms
    // before it kept their messages behind an answer of failure, so the
    // client that sent it again posted them twice.
    void shareRefusedInOneRoom()
    {
        QFETCH(QString, query);
        QFETCH(bool, withFile);
        QFETCH(QString, room8);
        QFETCH(int, status);
        QFETCH(QStringList, made);

        // Room 8 already exists from init; it is added again under the same id, now with
        // permissions of its own. Rows with an empty text leave it as it was.
        if (!room8.isEmpty())
            m_server->data.addRoom(8, RoomType::Public, permissions_text::room(room8));
        QStringList form{QStringLiteral("json=<hi.json;type=application/json")};
        if (withFile)
            form.append(QStringLiteral("file=@a.txt"));
        compareAnswer(post(QStringLiteral("/api/v1/share-files") + query, form), status,
                      status == 200 ? QString() : QStringLiteral("Fail to start CreateTextMessageRequest processing"));
        QCOMPARE(madeMessages(), made);
        verifyFilesOnDisk();
        verifyProgressEvents();
        QTRY_COMPARE(incomingFiles(), 0);
    }

    void attach_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QStringList>("attachments");

        const QString a = QStringLiteral("file=@a.txt");
        QTest::newRow("two files") << "/api/v1/messages/100/attachments"
                                   << QStringList{a, QStringLiteral("more=@b.bin")} << 200 << QString()
                                   << QStringList{"a.txt=" + Ready, "b.bin=" + Ready};
        // With @ curl sends a file name along with the content, with < only the content. The name
        // decides: this part is stored as an attachment although its type is application/json,
        // whereas the unnamed JSON part that other tests send to this path is left out.
        QTest::newRow("a JSON part is a file when it is named")
            << "/api/v1/messages/100/attachments"
            << QStringList{QStringLiteral("json=@hi.json;type=application/json")} << 200 << QString()
            << QStringList{"hi.json=" + Ready};
        QTest::newRow("no such message") << "/api/v1/messages/999/attachments" << QStringList{a} << 400
                                         << "Invalid message ID" << QStringList();
        // Twenty digits, while the largest signed 64-bit number, 9223372036854775807, has
        // nineteen. The id cannot be read at all, so the answer is "Message ID required" and not
        // the "Invalid message ID" that a readable but unknown id such as 999 gets.
        QTest::newRow("message id past 64 bits") << "/api/v1/messages/99999999999999999999/attachments"
                                                 << QStringList{a} << 400 << "Message ID required" << QStringList();
        QTest::newRow("only an empty file")
            << "/api/v1/messages/100/attachments" << QStringList{QStringLiteral("file=@empty.txt")} << 400
            << "At least one attachment required" << QStringList();
        // One byte over the limit of 1024. The filename= option replaces the name curl would send,
        // while the content still comes from a.txt.
        QTest::newRow("a file name longer than the binary road allows")
            << "/api/v1/messages/100/attachments"
            << QStringList{QStringLiteral("file=@a.txt;filename=") + QString(1025, QLatin1Char('n'))} << 400
            << "The file name of CreateAttachmentRequest is too long: 1025 bytes, at most 1024" << QStringList();
        QTest::newRow("a message of a room of others")
            << "/api/v1/messages/200/attachments" << QStringList{a} << 500
            << "Cannot start CreateAttachmentRequest processing" << QStringList();
    }

    void attach()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, form);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        QFETCH(QStringList, attachments);

        compareAnswer(post(path, form), status, errorText);
        QCOMPARE(attachmentsOf(100), attachments);
        // Holds for every row: even the request aimed at message 200 must leave nothing on it,
        // since it lies in a room user 10 is not in.
        QCOMPARE(attachmentsOf(200), QStringList());
        verifyFilesOnDisk();
        verifyProgressEvents();
        QTRY_COMPARE(incomingFiles(), 0);
    }

    // A file attached here gets its SHA-1 with no request of its own: a
    // message with room for the file's record but not for its checksum
    // takes no more files, or every response would go out without it.
    void fileNeedsRoomForItsChecksum_data()
    {
        QTest::addColumn<int>("spareBytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QStringList>("attachments");
        // The spare bytes are what is left in the message's frame once the new file's record is in
        // it. A SHA-1 is 20 bytes long, so with 0 left the checksum would be 20 bytes over, and
        // with 20 left it fits to the byte.
        QTest::newRow("room for the record alone")
            << 0 << 400 << "The message is too large to be sent" << QStringList();
        QTest::newRow("room for its checksum too") << 20 << 200 << QString() << QStringList{"a.txt=" + Ready};
    }
    void fileNeedsRoomForItsChecksum()
    {
        QFETCH(int, spareBytes);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        QFETCH(QStringList, attachments);
        constexpr qint64 FillerId = 5000;
        // A stored file, its SHA-1 known.
        const auto filler = [](qsizetype length) {
            return Attachment(FillerId, 100, 7, AttachmentState::ReadyForDownloadFromServerToClient,
                              QString(length, QLatin1Char('f')), 10, QByteArray(20, '\x5a'), AttachmentProperties(),
                              1000, 1000);
        };
        // Reads the message anew at each call, so the last check of the test sees it as the
        // request left it and not as it was before.
        const auto message = [this] { return engine()->textMessageEngine()->findTextMessageByTextMessageId(100); };
        // The message as the file's creation leaves it, with its uploader's
        // read mark, beside a filler of no name and the file's record as it
        // is made; each character of the filler's name adds a byte.
        TextMessage touched = message();
        touched.touch(10);
        AttachmentSet planned;
        planned.insertOrUpdate(filler(0));
        planned.insertOrUpdate(Attachment(FillerId + 1, 100, 7, AttachmentState::Initial, QStringLiteral("a.txt"),
                                          m_samples.value(QStringLiteral("a.txt")).size(), QByteArray(),
                                          AttachmentProperties(), 0, 0));
        TextMessageFrameBudget budget;
        QVERIFY(budget.take(touched, planned));
        // The filler's name takes up what the budget has left except spareBytes: the frame limit
        // minus the bytes already counted with an empty name, minus the spare. The record goes
        // straight into the storage, without an upload, so there is no file behind it and the test
        // leaves the disk alone.
        m_server->data.storage->attachmentDao()->insertAttachment(
            filler(TextMessageFrameBudget::MaxBytes - budget.takenBytes() - spareBytes));

        compareAnswer(post(QStringLiteral("/api/v1/messages/100/attachments"), {QStringLiteral("file=@a.txt")}),
                      status, errorText);
        const AttachmentSet stored = engine()->attachmentEngine()->attachmentsByTextMessageId(100);
        QStringList made;
        for (const Attachment &attachment : stored.attachments()) {
            if (attachment.attachmentId() != FillerId)
                made.append(attachment.fileName() + QLatin1Char('=') + attachment.attachmentState().name());
        }
        QCOMPARE(made, attachments);
        // Checked for both outcomes: whether the file was refused or taken, the message with all
        // its attachments, the filler included, still has to fit into one frame.
        QVERIFY(TextMessageFrameBudget::fitsAlone(message(), stored));
        QTRY_COMPARE(incomingFiles(), 0);
    }

    void credentialsLostMidway_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isBasic");
        // The first file's, or else the first message's, creation.
        QTest::addColumn<bool>("afterFile");
        // A suspension, a new password or a new name; the last two end the
        // sessions.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("attachedTo100");

        const QString share = QStringLiteral("/api/v1/share-files?roomId=7&roomId=8");
        const QString attach = QStringLiteral("/api/v1/messages/100/attachments");
        const QString ended = QStringLiteral("The session has ended");
        const QString inactive = QStringLiteral("The user is no longer an active user");
        // A change at the message's creation comes before the file is attached, so the expected
        // message is "7:hi:" with no attachment. In the rows that wait for the first stored file,
        // that file stays and only what would follow is left out.
        QTest::newRow("password changed as the first room's message is made")
            << share << false << false << "password" << ended << QStringList{"7:hi:"} << QStringList();
        QTest::newRow("suspended once the first room's file is stored")
            << share << false << true << "suspension" << inactive << QStringList{"7:hi:a.txt=" + Ready}
            << QStringList();
        QTest::newRow("suspended, Basic credentials")
            << share << true << true << "suspension" << inactive << QStringList{"7:hi:a.txt=" + Ready}
            << QStringList();
        QTest::newRow("password changed, Basic credentials")
            << share << true << false << "password" << QStringLiteral("The password has changed")
            << QStringList{"7:hi:"} << QStringList();
        QTest::newRow("renamed as the first room's message is made")
            << share << false << false << "name" << ended << QStringList{"7:hi:"} << QStringList();
        // The name they gave lets no new request in.
        QTest::newRow("renamed, Basic credentials")
            << share << true << false << "name" << QStringLiteral("The user name has changed")
            << QStringList{"7:hi:"} << QStringList();
        // Only a.txt is expected on message 100, as b.bin comes second and is no longer taken. The
        // expected messages are empty because madeMessages leaves message 100 out.
        QTest::newRow("password changed once the first of two files is stored")
            << attach << false << true << "password" << ended << QStringList() << QStringList{"a.txt=" + Ready};
    }

    // A request of many steps takes each only while its credentials would
    // still let a new request in: the session that a log-out, a password or
    // a name change ends, the Basic credentials whose password or name
    // changed, or the user suspended, stops it where it is, and what was
    // stored before stays.
    void credentialsLostMidway()
    {
        QFETCH(QString, path);
        QFETCH(bool, isBasic);
        QFETCH(bool, afterFile);
        QFETCH(QString, change);
        QFETCH(QString, errorText);
        QFETCH(QStringList, made);
        QFETCH(QStringList, attachedTo100);

        if (isBasic)
            m_bearer = HttpApiTestServer::basic(QStringLiteral("user10"), QLatin1String(HttpApiTestServer::Password));
        bool isChanged = false;
        // The change is made from the handler of an engine event, so it falls between two steps of
        // the running request while post is still waiting for its answer.
        connect(engine(), &Engine::engineEvent, this, [&](const EngineEvent &event) {
            const bool isTrigger =
                afterFile ? event.type().value() == EngineEventType::AttachmentUpdated
                                && static_cast<const AttachmentUpdatedEngineEvent &>(event).attachment().attachmentState()
                                       == AttachmentState::ReadyForDownloadFromServerToClient
                          : event.type().value() == EngineEventType::TextMessagesCreated;
            if (isChanged || !isTrigger)
                return;
            // Set before the user is updated, so that events raised by the update itself, or by
            // later steps, do not change the user a second time.
            isChanged = true;
            const User user = engine()->userEngine()->findUserByUserId(10);
            const QString name = change == QLatin1String("name") ? QStringLiteral("renamed10") : user.userName();
            const QString hash = change == QLatin1String("password")
                                     ? User::calculatePasswordHash(QStringLiteral("new"))
                                     : user.passwordHash();
            const UserStatus status = change == QLatin1String("suspension") ? UserStatus::Suspended : user.status();
            // The user is written back with exactly one of name, password hash and status changed,
            // and with a modification time one millisecond later than the stored one.
            engine()->userEngine()->updateUser(User(10, name, hash, status, false, user.properties(),
                                                    user.createdUtcMillis(), user.lastModifiedUtcMillis() + 1));
        });

        compareAnswer(post(path, {QStringLiteral("json=<hi.json;type=application/json"), QStringLiteral("file=@a.txt"),
                                  QStringLiteral("more=@b.bin")}),
                      401, errorText);
        // Without this a 401 given for another reason, before the trigger was ever reached, could
        // pass for the expected one.
        QVERIFY(isChanged);
        QCOMPARE(madeMessages(), made);
        QCOMPARE(attachmentsOf(100), attachedTo100);
        verifyFilesOnDisk();
        QTRY_COMPARE(incomingFiles(), 0);
    }

    void sessionIdlePastItsTimeOut_data()
    {
        QTest::addColumn<bool>("whileBodyIsRead");

        QTest::newRow("while the body is read") << true;
        QTest::newRow("while the first room's file is stored") << false;
    }

    // A request under way is its session's use however long its body or
    // its steps take: a share sent over a slow link, or copied into many
    // rooms, outlasting the session's time-out, still reaches every room,
    // and the session stays.
    void sessionIdlePastItsTimeOut()
    {
        QFETCH(bool, whileBodyIsRead);

        // "Bearer " is seven characters long; what follows is the session id in hex, turned back
        // into the raw bytes by which the session is looked up at the end.
        const QByteArray sessionId = QByteArray::fromHex(m_bearer.mid(7).toLatin1());
        // The multipart body is written out by hand, as the test has to decide when the body
        // follows the head. Each part starts with "--B", the last line is "--B--", and the count
        // in Content-Length has to match these bytes exactly.
        const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"json\"\r\n"
                                "Content-Type: application/json\r\n\r\n{\"content\": \"hi\"}\r\n--B\r\n"
                                "Content-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\nhello\r\n"
                                "--B--\r\n";
        const QByteArray head = "POST /api/v1/share-files?roomId=7&roomId=8 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Authorization: " + m_bearer.toLatin1()
                                + "\r\nContent-Type: multipart/form-data; boundary=B\r\nExpect: 100-continue\r\n"
                                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        // The first room's file waits on the thread pool once its message is made.
        std::unique_ptr<ThreadPoolBlocker> blocker;
        // Its lifetime bounds the connection: declared after the blocker, it is destroyed first,
        // so no engine event can reach the lambda once the blocker is gone.
        QObject watcher;
        connect(engine(), &Engine::engineEvent, &watcher, [&](const EngineEvent &event) {
            // The check for an existing blocker limits this to the first room. A second one, made
            // when room 8 gets its message, would hold up the request again with nobody to release
            // it.
            if (!whileBodyIsRead && !blocker && event.type().value() == EngineEventType::TextMessagesCreated)
                blocker = std::make_unique<ThreadPoolBlocker>();
        });
        SessionTimeOutClock sessionClock;

        QSslSocket socket;
        QByteArray received;
        // Certificate errors are passed over, so the handshake completes with whatever certificate
        // the test server presents.
        connect(&socket, &QSslSocket::sslErrors, &socket, [&socket](const QList<QSslError> &) { socket.ignoreSslErrors(); });
        connect(&socket, &QSslSocket::readyRead, &socket, [&] { received += socket.readAll(); });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_server->port());
        QTRY_VERIFY_WITH_TIMEOUT(socket.isEncrypted(), 20000);
        if (whileBodyIsRead) {
            // Told to go on once the head has let the request in.
            socket.write(head);
            QTRY_VERIFY_WITH_TIMEOUT(received.startsWith("HTTP/1.1 100"), 20000);
            // The interim answer is dropped, so that what is collected from here on starts with
            // the final one.
            received.clear();
            sessionClock.passTimeOut();
            socket.write(body);
        } else {
            socket.write(head + body);
            // A blocker exists once the first room's message is made, so the time-out passes while
            // that room's file is still waiting, and only then is the thread pool let go.
            QTRY_VERIFY_WITH_TIMEOUT(blocker, 20000);
            sessionClock.passTimeOut();
            blocker->release();
        }
        // Generous: the sanitizers on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("\r\n\r\n{"), 60000);
        // Head and body sent together can still bring an interim answer first. It is cut off up to
        // and including its blank line: for "HTTP/1.1 100 Continue" the line end is found at 21,
        // and 25 bytes go. Otherwise nothing is removed.
        received.remove(0, received.startsWith("HTTP/1.1 100") ? received.indexOf("\r\n\r\n") + 4 : 0);
        QVERIFY2(received.startsWith("HTTP/1.1 200"), received.constData());
        QCOMPARE(madeMessages(), (QStringList{"7:hi:a.txt=" + Ready, "8:hi:a.txt=" + Ready}));
        QVERIFY(m_server->server.userSessionPool()->userSessionByUserSessionId(sessionId));
    }

    void storeFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("made");

        // A file needed once more for a later room has to be copied, while its last use can move
        // it. The rows take these two paths separately, one with a single message and one with the
        // first of two rooms.
        QTest::newRow("moved on its last use") << "/api/v1/messages/100/attachments" << QStringList();
        QTest::newRow("copied for a later room")
            << "/api/v1/share-files?roomId=7&roomId=8"
            << QStringList{"7:hi:a.txt=" + AttachmentState(AttachmentState::UploadFromClientToServerFailed).name()};
    }

    // A file that cannot be stored fails the upload and its attachment and
    // leaves no file behind; no later room gets the message.
    void storeFailure()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, made);

        // A file where the first attachment's folder would be made.
        const QString firstFolder = QFileInfo(files()->filePath(1)).absolutePath();
        // Only the parent is made as a folder; the place of the attachment's own folder is then
        // taken by an ordinary file, so neither making that folder nor writing into it can
        // succeed. This works for the root user too, whom missing write permission would not stop.
        QVERIFY(QDir().mkpath(QFileInfo(firstFolder).absolutePath()));
        QFile blocker(firstFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        compareAnswer(post(path, {QStringLiteral("json=<hi.json;type=application/json"), QStringLiteral("file=@a.txt")}),
                      500, QStringLiteral("Attachment data read error"));
        QCOMPARE(madeMessages(), made);
        // The attach row expects no new messages, and message 100 is not listed among them, so its
        // failed attachment has to be looked up separately.
        if (made.isEmpty())
            QCOMPARE(attachmentsOf(100),
                     QStringList{"a.txt=" + AttachmentState(AttachmentState::UploadFromClientToServerFailed).name()});
        QCOMPARE(m_states.value(1).last(), AttachmentState(AttachmentState::UploadFromClientToServerFailed).name());
        QTRY_COMPARE(incomingFiles(), 0);
    }

    void fileWaitsForItsRecord_data()
    {
        QTest::addColumn<bool>("isStored");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        QTest::newRow("record stored") << true << 200 << Ready;
        QTest::newRow("record lost")
            << false << 500 << AttachmentState(AttachmentState::UploadFromClientToServerFailed).name();
    }

    // An uploaded file takes the attachment's name only once the record
    // that names it is on disk: after a power cut a file of a lost record
    // would stand where the next attachment given its id is stored.
    void fileWaitsForItsRecord()
    {
        QFETCH(bool, isStored);
        QFETCH(int, status);
        QFETCH(QString, state);

        // A write the disk has not confirmed, far ahead of the storage's own.
        TcpConnectionOutbox *outbox = m_server->server.tcpConnectionPool()->outbox();
        const qint64 transaction = engine()->lastOpenedWriteTransaction() + 1000;
        outbox->onWriteTransactionOpened(transaction);
        const QString target = files()->filePath(1);
        bool isPlacedUnconfirmed = false;
        bool isConfirmed = false;
        QTimer watch;
        // Runs every 5 milliseconds while post waits, until the record of attachment 1 exists. The
        // flag is set as soon as the record is seen, not when the write is confirmed, so only one
        // delayed check is started.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (isConfirmed || engine()->attachmentEngine()->findAttachmentByAttachmentId(1).isNull())
                return;
            isConfirmed = true;
            // Time for a file that does not wait to be moved.
            QTimer::singleShot(300, this, [&] {
                // Looked up before the write is reported, since the file may be moved right after
                // that. In the other order a correct server could seem to have placed the file too
                // early.
                isPlacedUnconfirmed = QFileInfo::exists(target);
                outbox->onWriteTransactionStored(transaction, isStored);
            });
        });
        watch.start(5);

        const CurlAnswer answer = post(QStringLiteral("/api/v1/messages/100/attachments"),
                                       {QStringLiteral("json=<hi.json;type=application/json"), QStringLiteral("file=@a.txt")});
        // Shows that the delayed check was started at all; otherwise isPlacedUnconfirmed would
        // still be false from its initial value and the next line would prove nothing.
        QVERIFY(isConfirmed);
        QVERIFY(!isPlacedUnconfirmed);
        QCOMPARE(answer.status, status);
        QCOMPARE(m_states.value(1).last(), state);
        // A lost record must leave no file under the attachment's name, a stored one must have it
        // there.
        QCOMPARE(QFileInfo::exists(target), isStored);
        QTRY_COMPARE(incomingFiles(), 0);
    }

    // What a run that ended abruptly left among the incoming files is gone
    // once the web side starts.
    void incomingFilesOfAnEarlierRunAreRemoved()
    {
        // Asked for while the first server still runs, because files() goes through it. The
        // leftovers can be planted only after that server is gone, and they have to be there
        // before the next one starts.
        const QString folder = files()->incomingFolderPath();
        m_clients.clear();
        m_server.reset();
        QVERIFY(QDir().mkpath(folder));
        // One plain and one hidden name, since a listing without QDir::Hidden would pass over the
        // second. The final check lists both kinds.
        for (const QString &name : {QStringLiteral("part-abc123"), QStringLiteral(".hidden")}) {
            QFile left(folder + QLatin1Char('/') + name);
            QVERIFY(left.open(QIODevice::WriteOnly) && left.write("left") == 4);
        }
        m_server = std::make_unique<HttpApiTestServer>(QString(), m_folder->filePath(QStringLiteral("attachments")));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void refusedCreation_data()
    {
        QTest::addColumn<bool>("isAttachmentStep");
        // Empty: an answer without an error.
        QTest::addColumn<QString>("responseError");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");

        // Status and text come from the same conversion from an error to a response that the
        // server code offers, so the rows expect that a task passes the failure on unchanged. The
        // row without a record has no error to convert and therefore names its own 500.
        const JsonResponse notCreated = JsonResponse::fromResponseError(ResponseError(QStringLiteral("Cannot create Attachment.")));
        const JsonResponse noMessage = JsonResponse::fromResponseError(ResponseError(QStringLiteral("TextMessage was not created")));
        QTest::newRow("attachment answer with an error")
            << true << "Cannot create Attachment." << int(notCreated.statusCode().value()) << notCreated.errorText();
        QTest::newRow("attachment answer without a record") << true << QString() << 500 << "Attachment was not created";
        QTest::newRow("message answer with an error")
            << false << "TextMessage was not created" << int(noMessage.statusCode().value()) << noMessage.errorText();
    }

    // A creation that failed ends its task with the failure, and nothing
    // is imported or attached.
    void refusedCreation()
    {
        QFETCH(bool, isAttachmentStep);
        QFETCH(QString, responseError);
        QFETCH(int, status);
        QFETCH(QString, errorText);

        // The shared pointer below takes the file over and deletes it with its last copy. It is
        // therefore made on the heap and not deleted here.
        auto *upload = new QTemporaryFile;
        QVERIFY(upload->open());
        upload->write("data");
        const UploadedFile file(QStringLiteral("a.txt"), QByteArray(), QSharedPointer<QIODevice>(upload),
                                QCryptographicHash::hash("data", QCryptographicHash::Sha1));
        // Set up without a network request behind it, so the tasks have a handler to work with
        // while the test plays the engine's part and supplies the responses.
        JsonRequestHandler handler;
        handler.init(10, QByteArray(), nullptr, m_server->processor);
        QList<JsonResponse> results;
        auto collect = [&results](const JsonResponse &result) { results.append(result); };
        const ResponseError error = responseError.isEmpty() ? ResponseError() : ResponseError(responseError);
        const qint64 attachmentsBefore = engine()->attachmentEngine()->attachmentCount();
        // Handed over as the request handler would: the task owns it.
        if (isAttachmentStep) {
            auto *task = new OpenAddAttachmentTask(7, 100, file, &handler);
            // Connected before the response is handed over, because the task finishes within that
            // call; the count of one result is checked directly afterwards, without waiting for
            // events.
            connect(task, &JsonRequestHandlerTask::finished, this, collect);
            // The default-made Attachment is the null record. With an empty responseError this is
            // an answer that reports success but names nothing created, which the task has to
            // treat as a failure as well.
            task->onResponseCreated(new CreateAttachmentResponse(1, error, Attachment()));
        } else {
            auto *task = new OpenCreateTextMessageTask(7, QStringLiteral("hi"), {file}, &handler);
            connect(task, &JsonRequestHandlerTask::finished, this, collect);
            task->onResponseCreated(new CreateTextMessageResponse(1, error));
        }
        QCOMPARE(results.size(), 1);
        QCOMPARE(int(results.first().statusCode().value()), status);
        QCOMPARE(results.first().errorText(), errorText);
        QCOMPARE(engine()->attachmentEngine()->attachmentCount(), attachmentsBefore);
        // Not even a subfolder may appear, so importing must not have begun before the failure was
        // noticed.
        QVERIFY(QDir(m_folder->filePath(QStringLiteral("attachments")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
    }
};

// Supplies the program's main function. The class is declared in a source file and uses Q_OBJECT,
// so its generated meta-object code has to be included after the class, as the next line does;
// without it the program would not link.
CORVAN_TEST_APPLICATION_MAIN(UploadEndpointsTest)

#include "UploadEndpointsTest.moc"

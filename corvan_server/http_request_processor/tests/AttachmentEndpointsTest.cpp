/*
 * Runs requests against a test server rebuilt for each row, and checks status, headers and body as
 * well as what is left in the engine and on disk. init() lays out users, rooms, one message and
 * its attachments, and the row tables below count on those ids. Plain requests go through get() or
 * m_server->request(), each with a new session. Two tests need finer timing: one holds a TLS
 * download half sent while the reader's rights change, the other holds the thread pool while an
 * avatar's thumbnail is due. In both, the order of steps is the test: start, check that it waits,
 * change something, let go, compare.
 */
#include "HttpApiTestServer.h"
#include "SessionTimeOutClock.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "LogCapture.h"
#include "NamedPipe.h"
#include "TestApplication.h"
#include "TestImages.h"
#include "ThreadPoolBlocker.h"
#include "handlers/GetRoomAvatarJsonRequestHandler.h"
#include "handlers/GetUserAvatarJsonRequestHandler.h"

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "RoomEngine.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "UserPictureDao.h"
#include "UserPictureEngine.h"
#include "UserToRoomRelationEngine.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTest>

#include <memory>

namespace {

// The space is what matters: the request path must carry it as %20, while the quoted name in the
// answer's header shows it plain.
const QString ReportName = QStringLiteral("report final.pdf");
// Holds a quote, a backslash and a line break. Copied as it is into a header, the line break would
// start a header line of its own called X-Evil, which download() looks for in each answer.
const QString HostileName = QStringLiteral("a\"b\\c\r\nX-Evil: 1.txt");
// The two letters take two bytes each in UTF-8, C3 A4 and C5 A5, so the path in download_data()
// spells them %C3%A4%C5%A5.
const QString AccentedName = QStringLiteral("sp\u00e4\u0165.txt");

// A file download spoken by hand over TLS, which reads no more than a
// small buffer until told to read on: the server's rest of the body then
// waits in its own buffers and the kernel's.
struct AttachmentEndpointsSlowDownload
{
    // The lambdas in the constructor capture this, so the object has to stay where it was made for
    // as long as the socket can signal.
    QSslSocket socket;
    QByteArray received;
    // While false, readyRead leaves the bytes in the socket, so its read buffer stays full and the
    // server is held back.
    bool isReading = false;

    // Only starts the connection; the handshake, the request and the answer need a running event
    // loop, which waitForHead() provides first.
    AttachmentEndpointsSlowDownload(quint16 port, const QString &path, const QString &authorization)
    {
        // With a limit set, Qt stops taking data from the kernel once 16384 bytes are unread. The
        // kernel's buffer then fills too, and the sender has to wait.
        socket.setReadBufferSize(16384);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 65536);
        // Without this a certificate error would end the connection before encrypted is signalled,
        // and the request would never be written.
        QObject::connect(&socket, &QSslSocket::sslErrors, &socket,
                         [this](const QList<QSslError> &) { socket.ignoreSslErrors(); });
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [this] {
            if (isReading)
                received += socket.readAll();
        });
        // The request waits for the end of the handshake. Path and authorization are captured by
        // value, because the constructor has returned by then and the caller's temporary strings
        // are gone.
        QObject::connect(&socket, &QSslSocket::encrypted, &socket, [this, port, path, authorization] {
            socket.write("GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                         + "\r\nAuthorization: " + authorization.toUtf8() + "\r\n\r\n");
        });
        // Comes last, when the handlers above are all connected.
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }

    // Looks at the head with peek(), which takes nothing out of the buffer: readToTheEnd() still
    // finds the head in front of the body and can measure from there. Any status but 200 gives
    // false, as does no full head within 20 seconds.
    bool waitForHead()
    {
        return QTest::qWaitFor([this] { return socket.peek(16384).contains("\r\n\r\n"); }, 20000)
               && socket.peek(16384).startsWith("HTTP/1.1 200");
    }

    // Everything until the server closes; the size of the body received.
    qint64 readToTheEnd()
    {
        // Set before the event loop runs again, so that the readyRead handler collects from now
        // on. The limit of 0 in the next line means no limit.
        isReading = true;
        socket.setReadBufferSize(0);
        // Bytes that were already buffered may bring no further readyRead, so they are taken here
        // by hand.
        received += socket.readAll();
        // Generous: tens of megabytes over TLS under the sanitizers.
        // The caller checks that the server closed.
        (void)QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, 120000);
        // Picks up what arrived with the close and was not yet collected by the handler.
        received += socket.readAll();
        // The body begins 4 bytes after headEnd. With "HTTP/1.1 200 OK" and a blank line before 10
        // bytes of body, 29 bytes are received, headEnd is 15, and 29 - 15 - 4 = 10. Without a
        // blank line the result is -1, which the caller can tell from an empty body of 0.
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        return headEnd < 0 ? -1 : received.size() - headEnd - 4;
    }
};

} // namespace

// Attachment records, files and deletion, and the pictures of users and
// rooms, over curl.
class AttachmentEndpointsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // Keeps its attachments inside m_folder, so it is made after the folder and has to go before
    // it.
    std::unique_ptr<HttpApiTestServer> m_server;
    // Where the file of attachment 14 belongs.
    std::unique_ptr<NamedPipe> m_pipe;

    // Looked up through the running server, so it may be used only between init() and cleanup().
    AttachmentFileStorage *files() { return AttachmentFileStorage::instance(&m_server->server); }

    // Of message 100 in room 7, ready for download; stored on disk unless
    // the content is null.
    void addAttachment(qint64 attachmentId, const QString &fileName, const QByteArray &content)
    {
        // The record goes straight to the storage, past the API. Its size is that of the content,
        // 0 for a null one, and its checksum is twenty 'x' bytes whatever the content, so no test
        // here may count on a matching checksum.
        m_server->data.storage->attachmentDao()->insertAttachment(
            Attachment(attachmentId, 100, 7, AttachmentState::ReadyForDownloadFromServerToClient, fileName,
                       content.size(), QByteArray(20, 'x'), AttachmentProperties(), 1000, 1000));
        // Null, not empty, is what means "no file": an empty but non-null content would still be
        // written.
        if (!content.isNull())
            QVERIFY(files()->writeFile(attachmentId, content));
    }

    // Opens a new session for the caller on each call, so one request never depends on the session
    // of another. The strings in more are extra curl arguments, such as "-r", "4-" for a range.
    CurlAnswer get(qint64 callerId, const QString &path, const QStringList &more = {})
    {
        return m_server->request(QStringLiteral("GET"), path, QStringLiteral("Bearer ") + m_server->addSession(callerId),
                                 more);
    }

private slots:
    // Room 7 of users 10 and 11, room 9 of user 12 alone; message 100 of
    // user 10 in room 7 carries the attachments; user 11 has a picture.
    void init()
    {
        // The folder comes first because the server is given a path inside it.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_server = std::make_unique<HttpApiTestServer>(QString(), m_folder->filePath(QStringLiteral("attachments")));
        PermissionsFixture &data = m_server->data;
        for (qint64 userId : {10, 11, 12})
            m_server->addUser(userId);
        data.addRoom(7);
        data.addRoom(9);
        data.addMember(10, 7);
        data.addMember(11, 7);
        data.addMember(12, 9);
        data.addTextMessage(100, 10, 7);
        // Whatever the text does not list is denied. Deleting a file from one's own message
        // therefore works only through the rights named here, while the downloads show that a
        // member needs none of the unlisted ones.
        data.engine->serverPropertyEngine()->setBasicPublicRoomPermissions(permissions_text::room(
            QStringLiteral("canSendTextMessagesInMainThread=G canEditOrDeleteOwnTextMessagesInMainThread=G "
                           "canAttachOrDeleteFilesInOwnTextMessagesInMainThread=G"), PermissionState::Denied));
        // User 11 is the only one with a picture. The avatar rows depend on it: user 10 sees it as
        // the other member of room 7, and user 11 finds no picture of anyone else there.
        data.storage->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(11, test_images::encode(64, 64, "JPEG"), UserPictureProperties(), 1000, 1000));
        addAttachment(5, ReportName, "0123456789");
        addAttachment(6, QStringLiteral("page.html"), "<script>alert(1)</script>");
        // An extension with no known type, so that the file is served as application/octet-stream.
        addAttachment(7, QStringLiteral("data.qqqzzz"), "0123456789");
        addAttachment(8, HostileName, "hostile");
        addAttachment(9, AccentedName, "accented");
        // Null content leaves a record without a file: the attachment is known, but its download
        // has nothing to send.
        addAttachment(11, QStringLiteral("gone.txt"), QByteArray());
        // Put in place of their files by an outside hand.
        addAttachment(14, QStringLiteral("pipe.txt"), QByteArray());
        // No file was written for attachment 14, so the folder its path lies in may not exist yet,
        // and a pipe cannot be made in a missing folder.
        QVERIFY(QDir().mkpath(QFileInfo(files()->filePath(14)).absolutePath()));
        m_pipe = std::make_unique<NamedPipe>(files()->filePath(14));
        QVERIFY(m_pipe->isMade());
        addAttachment(15, QStringLiteral("folder.txt"), QByteArray());
        // Makes a directory at the very path where the file would be, not just the folders above
        // it.
        QVERIFY(QDir().mkpath(files()->filePath(15)));
    }
    void cleanup()
    {
        // The server goes first, while the files it serves still exist. The pipe lies inside the
        // folder, so the folder, which deletes its contents, goes last.
        m_server.reset();
        m_pipe.reset();
        m_folder.reset();
    }

    void download_data()
    {
        QTest::addColumn<qint64>("callerId");
        QTest::addColumn<QString>("path");
        // Extra curl arguments, handed on by get().
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("disposition");
        // The body, or the error text of a JSON answer.
        QTest::addColumn<QByteArray>("body");

        const QByteArray json = "application/json";
        // The disposition gives the name twice: quoted with its plain space, and percent-encoded
        // as UTF-8 in filename*.
        QTest::newRow("file by its percent-encoded name")
            << qint64(11) << "/api/v1/attachments/5/report%20final.pdf" << QStringList() << 200
            << QByteArray("application/pdf")
            << QByteArray("inline; filename=\"report final.pdf\"; filename*=UTF-8''report%20final.pdf")
            << QByteArray("0123456789");
        // The name in the path must match the record exactly: "Report" is not "report". The empty
        // body column means that the JSON answer carries no errorText.
        QTest::newRow("name in another case") << qint64(11) << "/api/v1/attachments/5/Report%20final.pdf"
                                              << QStringList() << 404 << json << QByteArray() << QByteArray();
        // From offset 4 of the ten bytes 0123456789 to the end leaves the six bytes 456789, sent
        // with 206 instead of 200.
        QTest::newRow("range from an offset") << qint64(11) << "/api/v1/attachments/7/data.qqqzzz"
                                              << QStringList{"-r", "4-"} << 206
                                              << QByteArray("application/octet-stream")
                                              << QByteArray("inline; filename=\"data.qqqzzz\"; filename*=UTF-8''data.qqqzzz")
                                              << QByteArray("456789");
        // As an attachment the page is saved by a browser rather than shown, so its script does
        // not run in the server's origin. The other types in this table go out inline.
        QTest::newRow("a page goes out as an attachment")
            << qint64(11) << "/api/v1/attachments/6/page.html" << QStringList() << 200 << QByteArray("text/html")
            << QByteArray("attachment; filename=\"page.html\"; filename*=UTF-8''page.html")
            << QByteArray("<script>alert(1)</script>");
        // The quoted name gets a backslash before the quote and before the backslash, and loses
        // the line break. The filename* form keeps every character, with the line break as %0D%0A.
        QTest::newRow("quotes, backslash and line break in the name")
            << qint64(11) << "/api/v1/attachments/8/a%22b%5Cc%0D%0AX-Evil%3A%201.txt" << QStringList() << 200
            << QByteArray("text/plain")
            << QByteArray("inline; filename=\"a\\\"b\\\\cX-Evil: 1.txt\"; "
                          "filename*=UTF-8''a%22b%5Cc%0D%0AX-Evil%3A%201.txt")
            << QByteArray("hostile");
        // Here the quoted form carries the raw UTF-8 bytes, and only filename* is percent-encoded.
        QTest::newRow("non-ASCII name") << qint64(11) << "/api/v1/attachments/9/sp%C3%A4%C5%A5.txt" << QStringList()
                                        << 200 << QByteArray("text/plain")
                                        << (QByteArray("inline; filename=\"") + AccentedName.toUtf8()
                                            + "\"; filename*=UTF-8''sp%C3%A4%C5%A5.txt")
                                        << QByteArray("accented");
        QTest::newRow("file not on disk") << qint64(11) << "/api/v1/attachments/11/gone.txt" << QStringList() << 404
                                          << json << QByteArray() << QByteArray();
        // Its open would wait for a writer, and the whole server with it.
        QTest::newRow("named pipe in place of the file") << qint64(11) << "/api/v1/attachments/14/pipe.txt"
                                                         << QStringList() << 404 << json << QByteArray() << QByteArray();
        // Something exists at the path, so a check for existence alone would not be enough: it has
        // to be a regular file to be served.
        QTest::newRow("directory in place of the file") << qint64(11) << "/api/v1/attachments/15/folder.txt"
                                                        << QStringList() << 404 << json << QByteArray() << QByteArray();
        QTest::newRow("two names") << qint64(11) << "/api/v1/attachments/5/a/b" << QStringList() << 400 << json
                                   << QByteArray() << QByteArray("Wrong request path");
        // Has the same status and text as the next row, so a caller cannot tell an attachment that
        // does not exist from one in a room he is not in.
        QTest::newRow("no such attachment") << qint64(11) << "/api/v1/attachments/999" << QStringList() << 500 << json
                                            << QByteArray() << QByteArray("Cannot create RequestHandler for AttachmentsRequest");
        QTest::newRow("room of others") << qint64(12) << "/api/v1/attachments/5/report%20final.pdf" << QStringList()
                                        << 500 << json << QByteArray()
                                        << QByteArray("Cannot create RequestHandler for AttachmentsRequest");
        // The largest signed 64-bit number is 9223372036854775807, and this id has one digit more.
        // It fails earlier than an unknown id, with an error text of its own.
        QTest::newRow("id past 64 bits") << qint64(11) << "/api/v1/attachments/99999999999999999999" << QStringList()
                                         << 400 << json << QByteArray() << QByteArray("Cannot create Request");
    }

    void download()
    {
        QFETCH(qint64, callerId);
        QFETCH(QString, path);
        QFETCH(QStringList, more);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, disposition);
        QFETCH(QByteArray, body);

        const CurlAnswer answer = get(callerId, path, more);
        // Says only that curl got an answer; the rows that expect an error status also need exit
        // code 0.
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.headers.value("content-type"), contentType);
        QVERIFY(!answer.headers.contains("x-evil"));
        if (contentType == "application/json") {
            QJsonObject expected{{"httpStatusCode", status}};
            // An empty column stands for an answer without the errorText key. The whole object is
            // compared, so an unexpected key fails the row as well.
            if (!body.isEmpty())
                expected.insert(QStringLiteral("errorText"), QString::fromUtf8(body));
            QCOMPARE(answer.json(), expected);
            return;
        }
        QCOMPARE(answer.headers.value("content-disposition"), disposition);
        QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
        // 86400 seconds are one day. A file may stay in the browser's private cache, unlike the
        // JSON record of the same attachment, which record() expects not to be stored.
        QCOMPARE(answer.headers.value("cache-control"), QByteArray("private, max-age=86400"));
        QCOMPARE(answer.body, body);
        const bool isOctetStream = contentType == "application/octet-stream";
        // Checked in both directions: an octet-stream answer must have an ETag, and an answer of
        // another type must not.
        QCOMPARE(answer.headers.contains("etag"), isOctetStream);
    }

    void downloadUnderWayEndsWithItsRight_data()
    {
        // What authenticates the download: a session, an access token or a
        // password.
        QTest::addColumn<QString>("credential");
        // Chooses the branch in the test by its text. A text that no branch names falls into the
        // last one and ends the session, so a misspelt change would test something else than its
        // row says.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("isCut");

        QTest::newRow("another member leaves the room") << "session" << "other leaves" << false;
        QTest::newRow("the reader leaves the room") << "session" << "reader leaves" << true;
        QTest::newRow("the room is deleted") << "session" << "room deleted" << true;
        QTest::newRow("the reader is suspended") << "session" << "reader suspended" << true;
        QTest::newRow("the reader's session ends") << "session" << "session ends" << true;
        // A new password or name leaves the session a second to end in.
        QTest::newRow("the reader's password changes") << "session" << "password changed" << true;
        QTest::newRow("the reader is renamed") << "session" << "reader renamed" << true;
        // Not cut, because the running download itself counts as use of the session.
        QTest::newRow("the reader's session is idle past its time-out") << "session" << "session idle" << false;
        QTest::newRow("token: another member leaves the room") << "token" << "other leaves" << false;
        QTest::newRow("token: the reader leaves the room") << "token" << "reader leaves" << true;
        QTest::newRow("token: the reader's token is renewed") << "token" << "token renewed" << true;
        QTest::newRow("token: the reader's token expires") << "token" << "token expired" << true;
        // The download hangs on the credential that started it: a new token cuts downloads begun
        // with the old token, but not those begun with a session or, in the next row, a password.
        QTest::newRow("the reader's token is renewed") << "session" << "token renewed" << false;
        QTest::newRow("password: the reader's token is renewed") << "password" << "token renewed" << false;
        QTest::newRow("password: the reader's password changes") << "password" << "password changed" << true;
        // The token belongs to the user's id, which a new name leaves alone.
        QTest::newRow("token: the reader is renamed") << "token" << "reader renamed" << false;
        // The name the Basic credentials gave lets no request in any more.
        QTest::newRow("password: the reader is renamed") << "password" << "reader renamed" << true;
    }

    // A file download goes on only while its reader may still download
    // the file, and while the session or access token that let it start
    // lives: what the server has not sent when he loses that right is not
    // sent at all. A download under way is the session's use: it does not
    // expire meanwhile.
    void downloadUnderWayEndsWithItsRight()
    {
        QFETCH(QString, credential);
        QFETCH(QString, change);
        QFETCH(bool, isCut);

        // Far more than the sockets' buffers hold.
        const QByteArray content(24 * 1024 * 1024, 'z');
        // Id 12 is not among those of init(). The file belongs to message 100 in room 7 like the
        // others, so the reader's right to it rests on his membership there.
        addAttachment(12, QStringLiteral("big.bin"), content);
        // Made in every row, but it authorizes the download only in the "session" ones; the branch
        // that ends a session finds it by this same hex text.
        const QString sessionHex = m_server->addSession(11);
        const QString authorization =
            credential == QLatin1String("session") ? QStringLiteral("Bearer ") + sessionHex
            : credential == QLatin1String("token") ? QStringLiteral("Bearer ") + m_server->addAccessToken(11)
                                                   : HttpApiTestServer::basic(QStringLiteral("user11"),
                                                                              QLatin1String(HttpApiTestServer::Password));
        AttachmentEndpointsSlowDownload download(m_server->port(), QStringLiteral("/api/v1/attachments/12/big.bin"),
                                                 authorization);
        // Proves that the download was let in and has begun. Without it, a refusal at the start
        // could pass for a cut later on.
        QVERIFY(download.waitForHead());
        // The server has filled what the buffers take.
        QTest::qWait(200);

        // Begins only after the download has started, so that the lines counted below come from
        // the change.
        LogCapture log;
        Engine *engine = m_server->data.engine;
        if (change == QLatin1String("other leaves")) {
            // User 10 wrote the message that carries the file. His leaving must not touch the
            // download of user 11, who is still a member.
            engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(10, 7);
        } else if (change == QLatin1String("reader leaves")) {
            engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(11, 7);
        } else if (change == QLatin1String("room deleted")) {
            engine->roomEngine()->deleteRoomByRoomId(7);
        } else if (change == QLatin1String("reader suspended")) {
            // A user is replaced as a whole, so each field that should stay is copied from the
            // stored one; only the status and the modification time differ.
            const User user = engine->userEngine()->findUserByUserId(11);
            engine->userEngine()->updateUser(User(user.userId(), user.userName(), user.passwordHash(),
                                                  UserStatus::Suspended, user.isAdmin(), user.properties(),
                                                  user.createdUtcMillis(), user.lastModifiedUtcMillis() + 1));
        } else if (change == QLatin1String("token renewed")) {
            // This is a local copy: the insert takes effect only when the set is written back. The
            // new hash replaces the one the download came in with.
            WebApiAccessTokens tokens = engine->serverPropertyEngine()->webApiAccessTokens();
            tokens.insert(WebApiAccessToken(11, -1, QCryptographicHash::hash("renewed", QCryptographicHash::Sha1)));
            engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
        } else if (change == QLatin1String("token expired")) {
            // Its owner sets an expiry that has passed.
            WebApiAccessTokens tokens = engine->serverPropertyEngine()->webApiAccessTokens();
            // The hash is kept and only the expiry moves, to one millisecond ago, so a cut can
            // come from nothing but the expiry.
            tokens.insert(WebApiAccessToken(11, QDateTime::currentMSecsSinceEpoch() - 1,
                                            tokens.userIdToTokenMap().value(11).tokenHash()));
            engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
        } else if (change == QLatin1String("password changed")) {
            const User user = engine->userEngine()->findUserByUserId(11);
            // The name stays and the password hash changes, the reverse of the renaming branch
            // below, so each shows the effect of one half of the credentials.
            engine->userEngine()->updateUser(User(user.userId(), user.userName(),
                                                  User::calculatePasswordHash(QStringLiteral("changed")), user.status(),
                                                  user.isAdmin(), user.properties(), user.createdUtcMillis(),
                                                  user.lastModifiedUtcMillis() + 1));
        } else if (change == QLatin1String("reader renamed")) {
            const User user = engine->userEngine()->findUserByUserId(11);
            engine->userEngine()->updateUser(User(user.userId(), QStringLiteral("reader11"), user.passwordHash(),
                                                  user.status(), user.isAdmin(), user.properties(),
                                                  user.createdUtcMillis(), user.lastModifiedUtcMillis() + 1));
        } else if (change == QLatin1String("session idle")) {
            SessionTimeOutClock sessionClock;
            // The client is still not reading, so no new request refreshes the session: only the
            // stalled download can keep it alive.
            sessionClock.passTimeOut();
        } else {
            // The pool looks sessions up by their raw bytes, while the Bearer header carries them
            // in hex.
            UserSession *session = m_server->server.userSessionPool()->userSessionByUserSessionId(
                QByteArray::fromHex(sessionHex.toLatin1()));
            QVERIFY(session);
            session->end();
        }
        // Cut in the change's own turn: a session left a second to end in
        // must not carry the download through that second.
        QCOMPARE(log.lines().filter(QStringLiteral("The download of attachment 12 by user 11 ends:")).size(),
                 isCut ? 1 : 0);
        // Lets the server go on with its side of the connection while the client still holds back;
        // only then does the client start to drain it.
        QTest::qWait(100);

        const qint64 bodySize = download.readToTheEnd();
        // Needed before the size is judged: if readToTheEnd() had run into its time-out, a short
        // body would only look like a cut.
        QCOMPARE(download.socket.state(), QAbstractSocket::UnconnectedState);
        // How much got into the buffers before the cut varies, so only the bounds are checked. At
        // least 0 means that the head arrived; less than 25165824 bytes means that the rest was
        // withheld.
        if (isCut)
            QVERIFY2(bodySize >= 0 && bodySize < content.size(), qPrintable(QString::number(bodySize)));
        else
            QCOMPARE(bodySize, qint64(content.size()));
    }

    // The path without a file name answers with the attachment's record as JSON, not with its
    // content. The size of 10 is that of the text 0123456789 stored by init().
    void record()
    {
        const CurlAnswer answer = get(11, QStringLiteral("/api/v1/attachments/5"));
        QCOMPARE(answer.status, 200);
        const QJsonObject json = answer.json();
        QCOMPARE(json.value(QLatin1String("httpStatusCode")).toInt(), 200);
        QCOMPARE(json.value(QLatin1String("attachmentId")).toInteger(), 5);
        QCOMPARE(json.value(QLatin1String("fileName")).toString(), ReportName);
        QCOMPARE(json.value(QLatin1String("fileSize")).toInteger(), 10);
        QCOMPARE(answer.headers.value("cache-control"), QByteArray("private, max-age=0, s-maxage=0, no-cache, no-store"));
    }

    void deletion_data()
    {
        QTest::addColumn<qint64>("callerId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");

        const QString refused = QStringLiteral("Cannot create RequestHandler for DeleteAttachmentRequest");
        QTest::newRow("own message's file") << qint64(10) << "/api/v1/attachments/5" << 200 << QString();
        // User 11 is in the room and may download this file, but the message is user 10's, and
        // only rights over own messages were granted.
        QTest::newRow("another's message") << qint64(11) << "/api/v1/attachments/5" << 500 << refused;
        QTest::newRow("no such attachment") << qint64(10) << "/api/v1/attachments/999" << 500 << refused;
        // A name after the id belongs to downloads; with DELETE the path is refused before the
        // attachment is considered.
        QTest::newRow("with a name") << qint64(10) << "/api/v1/attachments/5/report%20final.pdf" << 400
                                     << "Wrong request path";
    }

    // The record and the file go together, or neither.
    void deletion()
    {
        QFETCH(qint64, callerId);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, errorText);

        const CurlAnswer answer = m_server->request(QStringLiteral("DELETE"), path,
                                                    QStringLiteral("Bearer ") + m_server->addSession(callerId));
        QCOMPARE(answer.status, status);
        QJsonObject expected{{"httpStatusCode", status}};
        // Null, as in the successful row, means that the answer must have no errorText key.
        if (!errorText.isNull())
            expected.insert(QStringLiteral("errorText"), errorText);
        QCOMPARE(answer.json(), expected);
        // Attachment 5 is checked in every row, also where the path names 999, so a refused
        // request is shown to have left it in place, both its record and its file.
        const bool gone = status == 200;
        QCOMPARE(m_server->data.engine->attachmentEngine()->findAttachmentByAttachmentId(5).isNull(), gone);
        QCOMPARE(QFile::exists(files()->filePath(5)), !gone);
    }

    void avatars_data()
    {
        QTest::addColumn<qint64>("callerId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // The thumbnail of this user is the body; 0: an empty body.
        QTest::addColumn<qint64>("pictureOf");
        QTest::addColumn<QString>("errorText");

        QTest::newRow("user with a picture") << qint64(10) << "/api/v1/users/11/avatar.jpg" << 200 << qint64(11)
                                             << QString();
        QTest::newRow("any character before jpg") << qint64(10) << "/api/v1/users/11/avatarXjpg" << 200 << qint64(11)
                                                  << QString();
        // A user's avatar that cannot be shown is an empty image with 200, even for an id that
        // does not exist. Rooms differ: they answer 404.
        QTest::newRow("user without a picture") << qint64(10) << "/api/v1/users/12/avatar.jpg" << 200 << qint64(0)
                                                << QString();
        QTest::newRow("no such user") << qint64(10) << "/api/v1/users/999/avatar.jpg" << 200 << qint64(0) << QString();
        QTest::newRow("room: the other member's picture")
            << qint64(10) << "/api/v1/rooms/7/avatar.jpg" << 200 << qint64(11) << QString();
        // The same room as in the row above, seen from the other side: the other member is now
        // user 10, who has no picture.
        QTest::newRow("room: the caller's own picture is not used")
            << qint64(11) << "/api/v1/rooms/7/avatar.jpg" << 404 << qint64(0) << QString();
        QTest::newRow("room of others") << qint64(10) << "/api/v1/rooms/9/avatar.jpg" << 404 << qint64(0) << QString();
        QTest::newRow("no such room") << qint64(10) << "/api/v1/rooms/42/avatar.jpg" << 404 << qint64(0) << QString();
        QTest::newRow("room id past 64 bits") << qint64(10) << "/api/v1/rooms/99999999999999999999/avatar.jpg" << 400
                                              << qint64(0) << "Cannot create Request";
    }

    void avatars()
    {
        QFETCH(qint64, callerId);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(qint64, pictureOf);
        QFETCH(QString, errorText);

        const CurlAnswer answer = get(callerId, path);
        QCOMPARE(answer.status, status);
        // The pictures keep the API's no-cache rule.
        QCOMPARE(answer.headers.value("cache-control"), QByteArray("private, max-age=0, s-maxage=0, no-cache, no-store"));
        if (status != 200) {
            QJsonObject expected{{"httpStatusCode", status}};
            if (!errorText.isNull())
                expected.insert(QStringLiteral("errorText"), errorText);
            QCOMPARE(answer.json(), expected);
            return;
        }
        const QByteArray picture =
            pictureOf ? m_server->data.engine->userPictureEngine()->userPictureThumbnail(pictureOf) : QByteArray();
        // Without this, a thumbnail that could not be made would equal an empty answer, and the
        // row would pass without a picture.
        QVERIFY(!pictureOf || !picture.isEmpty());
        QCOMPARE(answer.headers.value("content-type"), QByteArray("image/jpeg"));
        QCOMPARE(answer.headers.value("content-disposition"), QByteArray("inline; filename=\"avatar.jpg\""));
        QCOMPARE(answer.headers.value("content-length"), QByteArray::number(picture.size()));
        QCOMPARE(answer.body, picture);
    }

    void avatarMadeOnThePool_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isPictureChanged");
        QTest::addColumn<bool>("doesBrowserLeave");

        const QString room = QStringLiteral("/api/v1/rooms/7/avatar.jpg");
        const QString user = QStringLiteral("/api/v1/users/11/avatar.jpg");
        QTest::newRow("room") << room << false << false;
        QTest::newRow("room, picture changed meanwhile") << room << true << false;
        QTest::newRow("room, browser left meanwhile") << room << false << true;
        QTest::newRow("user") << user << false << false;
        QTest::newRow("user, picture changed meanwhile") << user << true << false;
        QTest::newRow("user, browser left meanwhile") << user << false << true;
    }

    // The thumbnail of user 11, not made yet, is made on the thread pool:
    // the handler's turn ends without it, and the answer follows with the
    // thumbnail made; a user's avatar, answered as the users' thumbnails
    // are, is made again of a picture changed meanwhile. The engine keeps a
    // thumbnail only while it is of the user's picture, also when no browser
    // is left to answer.
    void avatarMadeOnThePool()
    {
        QFETCH(QString, path);
        QFETCH(bool, isPictureChanged);
        QFETCH(bool, doesBrowserLeave);

        // The handler is run directly instead of over curl, because the test has to step in
        // between the end of its turn and the finished thumbnail.
        UserPictureEngine *pictures = m_server->data.engine->userPictureEngine();
        // Replaces the picture from init(), so the thumbnail has to be made anew. A single colour
        // tells later which picture a thumbnail came from.
        pictures->createOrUpdateUserPicture(11, test_images::encode(10, 10, "PNG", Qt::red), UserPictureProperties());
        HttpServer httpServer;
        auto *context = new HttpRequestContext(
            &httpServer, new HttpRequest(nullptr, HttpMethod::Get, path, HttpContent(), QByteArray(),
                                         HttpMultipartFormData()));
        // Connected before the handler runs, so that an answer given too early is counted too.
        QSignalSpy answered(context->response(), &HttpResponse::responseReady);
        // Keeps the pool busy until release(), so the thumbnail cannot be finished before the
        // checks below.
        ThreadPoolBlocker blocker;
        const bool isRoom = path.contains(QLatin1String("rooms"));
        // Turns null when the handler is deleted, which is how the test learns that it has
        // finished. The cast gives both branches of the conditional a common type, as two sibling
        // classes have none of their own.
        const QPointer<http_request_processor_impl::JsonRequestHandler> handler =
            isRoom ? static_cast<http_request_processor_impl::JsonRequestHandler *>(
                         new http_request_processor_impl::GetRoomAvatarJsonRequestHandler)
                   : new http_request_processor_impl::GetUserAvatarJsonRequestHandler;
        handler->init(10, QByteArray::fromHex(m_server->addSession(10).toLatin1()), context, m_server->processor);
        handler->run();
        // The handler outlives its run() with no answer sent and no thumbnail made: it is waiting
        // for the pool.
        QVERIFY(handler);
        QCOMPARE(answered.size(), 0);
        QVERIFY(!pictures->userPictureThumbnailSource(11).isMade());
        // Changed while the work on the red picture is still held up, so its result is out of date
        // when it arrives.
        if (isPictureChanged)
            pictures->createOrUpdateUserPicture(11, test_images::encode(10, 10, "PNG", Qt::blue),
                                                UserPictureProperties());
        // Takes the response away as well, so the handler has to finish without it, and the block
        // that reads context below is skipped.
        if (doesBrowserLeave)
            delete context;

        blocker.release();
        // Runs the event loop, which delivers the pool's result to this thread.
        QTRY_VERIFY(handler.isNull());
        if (!doesBrowserLeave) {
            QCOMPARE(answered.size(), 1);
            QCOMPARE(context->response()->statusCode().value(), 200);
            // After a change to blue, the room's avatar still answers with the red thumbnail it
            // set out to make, while the user's is made again and answers blue.
            QCOMPARE(test_images::thumbnailColor(context->response()->messageBody()->readAll()),
                     isPictureChanged && !isRoom ? QStringLiteral("blue") : QStringLiteral("red"));
        }
        // Missing only for a room whose picture changed: its red thumbnail was answered but not
        // kept, and nobody has made the blue one yet. This must be asked before the next line,
        // which makes a missing thumbnail itself.
        QCOMPARE(pictures->userPictureThumbnailSource(11).isMade(), !isPictureChanged || !isRoom);
        QCOMPARE(test_images::thumbnailColor(pictures->userPictureThumbnail(11)),
                 isPictureChanged ? QStringLiteral("blue") : QStringLiteral("red"));
    }
};

CORVAN_TEST_APPLICATION_MAIN(AttachmentEndpointsTest)

#include "AttachmentEndpointsTest.moc"

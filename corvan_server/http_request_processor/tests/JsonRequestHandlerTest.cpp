/*
 * Exercises the JSON endpoints of the HTTP API on two levels. Most tests send real requests with
 * curl to a server built anew by init(), then compare the status, the JSON and the cookies, and
 * look into the server's session pool to see what the request left behind. The others work without
 * a connection: one drives a login handler directly and deletes its context midway, others call
 * the conversion from protocol response to JSON through a probe class, or build a response body by
 * hand.
 */
#include "HttpApiTestServer.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "JsonRequestHandler.h"
#include "handlers/PostLoginJsonRequestHandler.h"
#include "LogCapture.h"
#include "TestApplication.h"

#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/LogoutRequest.h"

#include <QTest>

using namespace client_server_protocol;
using http_request_processor_impl::JsonRequestHandlerOf;
using http_request_processor_impl::JsonResponse;

namespace {

// The framework's answer to a protocol response, without a connection.
class LogoutAnswerProbe : public JsonRequestHandlerOf<LogoutResponse>
{
public:
    using JsonRequestHandlerOf::createJsonResponse;

protected:
    // A fixed object that no error path produces, so errorMapping() can tell from it whether the
    // conversion took the success path. The using-declaration above makes createJsonResponse()
    // callable from the tests.
    QJsonObject toJsonOf(const LogoutResponse &) override { return QJsonObject{{QStringLiteral("done"), true}}; }
};

} // namespace

// The login and logout endpoints, the framework's answers and the one
// mapping of protocol errors.
class JsonRequestHandlerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpApiTestServer> m_server;

    // Posts the body to the login endpoint; the further curl arguments go in before the URL. The
    // cookie jar is off by default, so that a login leaves nothing for a later request unless a
    // test asks for it.
    CurlAnswer login(const QByteArray &body, const QStringList &more = {}, bool withCookieJar = false)
    {
        return m_server->curl(QStringList{QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                                          QString::fromUtf8(body)}
                                  + more + QStringList{m_server->url(QStringLiteral("/api/v1/login"))},
                              withCookieJar);
    }

private slots:
    // Qt Test runs this before every test function and again for every data row, so sessions don't
    // carry over and the tests can compare the pool's session count with absolute numbers. The
    // data functions run before it and can't use m_server.
    void init()
    {
        m_server = std::make_unique<HttpApiTestServer>();
        m_server->addUser(10);
        m_server->addUser(11, UserStatus::Suspended);
    }
    void cleanup() { m_server.reset(); }

    void login_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        // Whether the answer sets the cookie (empty on a refusal).
        QTest::addColumn<bool>("setsCookie");

        const QString refused = QStringLiteral("The username or password is invalid.");
        const QString cannot = QStringLiteral("Cannot create Request");
        const QString hash = User::calculatePasswordHash(QStringLiteral("secret"));
        QTest::newRow("password") << QByteArray("{\"userName\": \"user10\", \"password\": \"secret\"}") << QStringList()
                                  << 200 << QString() << true;
        // The hash is accepted in place of the password, so a client that keeps just the hash can
        // log in with it.
        QTest::newRow("stored hash") << ("{\"userName\": \"user10\", \"password\": \"" + hash.toLatin1() + "\"}")
                                     << QStringList() << 200 << QString() << true;
        // A login request is judged by its body: an unusable Authorization header and a stale
        // session cookie must not make it fail.
        QTest::newRow("with credentials of no use")
            << QByteArray("{\"userName\": \"user10\", \"password\": \"secret\"}")
            << QStringList{"-H", "Authorization: Digest x", "-H", "Cookie: CorvanUserSessionId=00"} << 200 << QString()
            << true;
        QTest::newRow("wrong password") << QByteArray("{\"userName\": \"user10\", \"password\": \"Secret\"}")
                                        << QStringList() << 401 << refused << true;
        // The password is right here, yet the answer is the same as for a wrong one or an unknown
        // user, so it doesn't reveal that the account exists.
        QTest::newRow("suspended") << QByteArray("{\"userName\": \"user11\", \"password\": \"secret\"}") << QStringList()
                                   << 401 << refused << true;
        QTest::newRow("unknown user") << QByteArray("{\"userName\": \"nobody\", \"password\": \"secret\"}")
                                      << QStringList() << 401 << refused << true;
        // From here to the array row the body is valid JSON but lacks usable credentials. That
        // counts as a failed login with 401, whereas a body that can't be turned into a request
        // gets 400 and no cookie.
        QTest::newRow("password not a string") << QByteArray("{\"userName\": \"user10\", \"password\": 7}")
                                               << QStringList() << 401 << refused << true;
        QTest::newRow("empty object") << QByteArray("{}") << QStringList() << 401 << refused << true;
        QTest::newRow("array") << QByteArray("[]") << QStringList() << 401 << refused << true;
        // One byte more than the limit of 256. The request is refused before the credentials are
        // judged, hence 400 with its own text and no cookie.
        QTest::newRow("user name longer than the binary road allows")
            << "{\"userName\": \"" + QByteArray(257, 'u') + "\", \"password\": \"secret\"}" << QStringList() << 400
            << "The user name of LoginRequest is too long: 257 bytes, at most 256" << false;
        QTest::newRow("not JSON") << QByteArray("userName=user10") << QStringList() << 400 << cannot << false;
        QTest::newRow("empty body") << QByteArray() << QStringList() << 400 << cannot << false;
    }

    void login()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, more);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        QFETCH(bool, setsCookie);

        const CurlAnswer answer = this->login(body, more);
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.status, status);
        const QJsonObject json = answer.json();
        QCOMPARE(json.value(QLatin1String("httpStatusCode")).toInt(), status);
        QCOMPARE(answer.errorText(), errorText);
        // Missing on a refusal, which leaves the string empty; the cookie comparison at the end
        // relies on that to expect a cookie with an empty value.
        const QString sessionId = json.value(QLatin1String("userSessionId")).toString();
        if (status == 200) {
            QCOMPARE(json.value(QLatin1String("userId")).toInteger(), 10);
            // The 64 hex digits stand for 32 bytes. The pool is asked with the raw bytes, hence
            // fromHex() below.
            QCOMPARE(sessionId.size(), 64);
            QCOMPARE(sessionId, sessionId.toLower());
            UserSession *session =
                m_server->server.userSessionPool()->userSessionByUserSessionId(QByteArray::fromHex(sessionId.toLatin1()));
            QVERIFY(session);
            QCOMPARE(session->clientType(), ClientType::Web);
        } else {
            // QJsonObject returns its keys sorted. The exact list also shows that a refusal
            // carries neither a user id nor a session id.
            QCOMPARE(json.keys(), QStringList({"errorText", "httpStatusCode"}));
            QCOMPARE(m_server->server.userSessionPool()->userSessionCount(), 0);
        }
        QCOMPARE(answer.setCookies,
                 setsCookie ? QList<QByteArray>{"CorvanUserSessionId=" + sessionId.toLatin1()
                                                + ";Path=/api/v1;Secure;HttpOnly;SameSite=Strict;"}
                            : QList<QByteArray>());
    }

    // A browser's day: log in, read by the cookie, log out; the cookie is
    // refused afterwards.
    void cookieJar()
    {
        const CurlAnswer loggedIn = login("{\"userName\": \"user10\", \"password\": \"secret\"}", {}, true);
        QCOMPARE(loggedIn.status, 200);
        const QString sessionId = loggedIn.json().value(QLatin1String("userSessionId")).toString();

        // Sends no Authorization header, so the cookie stored in the jar by the login is the sole
        // credential.
        const auto byCookie = [this](const char *method, const char *path) {
            return m_server->curl(QStringList{QStringLiteral("-X"), QLatin1String(method),
                                              m_server->url(QLatin1String(path))},
                                  true);
        };
        const CurlAnswer status = byCookie("GET", "/api/v1/status");
        QCOMPARE(status.status, 200);
        QCOMPARE(status.json(), QJsonObject({{"httpStatusCode", 200}, {"userId", 10}, {"userSessionId", sessionId}}));
        QCOMPARE(byCookie("GET", "/api/v1/rooms").status, 200);
        QCOMPARE(byCookie("GET", "/api/v1/users").status, 200);

        const CurlAnswer logout = byCookie("POST", "/api/v1/logout");
        QCOMPARE(logout.status, 200);
        QCOMPARE(logout.json(), QJsonObject({{"httpStatusCode", 200}}));
        // The logout doesn't clear the cookie, so the jar sends the old one again below. The 401
        // there therefore comes from the ended session and not from an absent cookie.
        QVERIFY(logout.setCookies.isEmpty());
        // The session may still be in the pool when the answer arrives, so the count is polled.
        // The request after it has to wait for this, or it could still find the session.
        QTRY_COMPARE(m_server->server.userSessionPool()->userSessionCount(), 0);

        const CurlAnswer after = byCookie("GET", "/api/v1/status");
        QCOMPARE(after.status, 401);
        QCOMPARE(after.errorText(), QStringLiteral("Wrong Bearer, please renew Web API Access Token"));
    }

    // Without a session behind the request, a logout ends none.
    void logoutWithoutSession_data()
    {
        QTest::addColumn<QString>("authorization");
        QTest::newRow("access token") << "token";
        QTest::newRow("basic") << HttpApiTestServer::basic(QStringLiteral("user10"), QStringLiteral("secret"));
    }

    void logoutWithoutSession()
    {
        QFETCH(QString, authorization);
        const QString session = m_server->addSession(10);
        // An access token belongs to the server of the current row, which doesn't exist yet when
        // the data function runs. The row therefore holds a marker word, replaced here by a real
        // token.
        if (authorization == QLatin1String("token"))
            authorization = QStringLiteral("Bearer ") + m_server->addAccessToken(10);
        const CurlAnswer answer = m_server->request(QStringLiteral("POST"), QStringLiteral("/api/v1/logout"), authorization);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json(), QJsonObject({{"httpStatusCode", 200}}));
        // That something does not happen can't be polled for. The wait gives a delayed end of the
        // session, such as cookieJar() allows for, time to show before the check.
        QTest::qWait(50);
        QVERIFY(m_server->server.userSessionPool()->userSessionByUserSessionId(QByteArray::fromHex(session.toLatin1())));
    }

    // A refused permission keeps its explanation in the log.
    void permissionDenied()
    {
        // Has to exist before the request is sent, since the denial is logged while the request is
        // handled.
        LogCapture log;
        const CurlAnswer answer = m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/server-health"),
                                                    QStringLiteral("Bearer ") + m_server->addSession(10));
        QCOMPARE(answer.status, 500);
        // The client learns just that no handler could be created; the word "Permission" appears
        // in the log line alone.
        QCOMPARE(answer.json(), QJsonObject({{"httpStatusCode", 500},
                                             {"errorText", "Cannot create RequestHandler for ServerHealthRequest"}}));
        const QStringList denials = log.lines().filter(QStringLiteral("critical Permission denied for"));
        QCOMPARE(denials.size(), 1);
        QVERIFY(denials.first().contains(QLatin1String("ServerHealthRequest")));
    }

    // A connection that goes before its answer takes the answer with it;
    // the handler still ends.
    void contextGoneBeforeTheAnswer()
    {
        HttpServer httpServer;
        const QByteArray body = "{\"userName\": \"user10\", \"password\": \"secret\"}";
        auto *context = new HttpRequestContext(
            &httpServer, new HttpRequest(nullptr, HttpMethod::Post, QStringLiteral("/api/v1/login"), HttpContent(),
                                         body, HttpMultipartFormData()));
        QSignalSpy answered(context->response(), &HttpResponse::responseReady);
        // Becomes null once the handler is deleted. The test doesn't delete it, so the wait below
        // shows that the handler goes away by itself.
        QPointer<http_request_processor_impl::JsonRequestHandler> handler =
            new http_request_processor_impl::PostLoginJsonRequestHandler;
        handler->init(-1, QByteArray(), context, m_server->processor);
        handler->start();
        // The login routine runs on a later turn.
        QVERIFY(handler);
        QCOMPARE(answered.size(), 0);
        // Removes the context between start() and the login routine's later turn. The handler must
        // cope with the missing context when the result comes in, instead of using a dangling
        // pointer.
        delete context;
        QTRY_VERIFY(handler.isNull());
        // The login itself still completes: its session is in the pool although nobody received
        // the answer.
        QCOMPARE(m_server->server.userSessionPool()->userSessionCount(), 1);
    }

    void errorMapping_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");

        QTest::newRow("no error") << int(ResponseErrorCode::NoError) << "" << 200 << "";
        QTest::newRow("refusal") << int(ResponseErrorCode::CommonError) << "Room not found" << 400 << "Room not found";
        QTest::newRow("client's fault") << int(ResponseErrorCode::ClientError) << "bad" << 400 << "bad";
        QTest::newRow("server's fault") << int(ResponseErrorCode::ServerError) << "disk full" << 500 << "disk full";
        // With no text to pass on, the name of the error code takes its place, so a failed answer
        // still has an errorText.
        QTest::newRow("refusal without a text") << int(ResponseErrorCode::CommonError) << "" << 400 << "CommonError";
    }

    // A protocol response that carries an error is never a success.
    void errorMapping()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, errorText);

        LogoutAnswerProbe probe;
        // Called directly, so the mapping is tested without a server round trip. For the "server's
        // fault" row, ServerError with "disk full" becomes status 500 with that text and an empty
        // object.
        const JsonResponse answer = probe.createJsonResponse(
            LogoutResponse(3, ResponseError(ResponseErrorCode::fromInt(code), text)));
        QCOMPARE(answer.statusCode().value(), status);
        QCOMPARE(answer.errorText(), errorText);
        QCOMPARE(answer.jsonObject(), status == 200 ? QJsonObject({{"done", true}}) : QJsonObject());
    }

    void responseOfAnotherClass()
    {
        LogoutAnswerProbe probe;
        LogCapture log;
        // The probe handles LogoutResponse and is given a LoginResponse that carries no error. The
        // wrong class alone must lead to 500, or toJsonOf() would be handed an object of a type it
        // doesn't expect.
        const JsonResponse answer = probe.createJsonResponse(LoginResponse(3, ResponseError()));
        QCOMPARE(answer.statusCode().value(), 500);
        QCOMPARE(answer.errorText(), QStringLiteral("Unexpected response LoginResponse"));
    }

    void body()
    {
        // A response built from a text defaults to 400, one built from an object to 200. In both,
        // httpStatusCode is added to the members and sorted in among them, and a line break ends
        // the body.
        QCOMPARE(JsonResponse(QStringLiteral("Cannot create Request")).body(),
                 QByteArray("{\n    \"errorText\": \"Cannot create Request\",\n    \"httpStatusCode\": 400\n}\n"));
        QCOMPARE(JsonResponse(QJsonObject{{"b", 1}, {"a", "x"}}).body(),
                 QByteArray("{\n    \"a\": \"x\",\n    \"b\": 1,\n    \"httpStatusCode\": 200\n}\n"));
    }
};

CORVAN_TEST_APPLICATION_MAIN(JsonRequestHandlerTest)

#include "JsonRequestHandlerTest.moc"

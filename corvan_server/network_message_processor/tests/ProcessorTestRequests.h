#pragma once

#include "EngineEvent.h"
#include "ProcessorTestServer.h"
#include "RequestHandler.h"

#include "client_server_protocol/Request.h"

#include <QPointer>
#include <QTest>

#include <initializer_list>
#include <memory>

// Requests as clients write them, and their answers, for the tests of the
// handlers that clients alone build requests for; the users of the room
// tests and the engine events a request sets off.
namespace processor_test_requests {

// Each logs in as "user<id>" with the password "secret".
struct RoomTestUsers
{
    static constexpr qint64 Moderator = 10;
    static constexpr qint64 Member = 11;
    static constexpr qint64 Admin = 12;
    static constexpr qint64 Outsider = 13;

    static void addTo(ProcessorTestServer &server)
    {
        server.addUserWithPassword(Moderator);
        server.addUserWithPassword(Member);
        server.addUserWithPassword(Admin, UserStatus::Active, true);
        server.addUserWithPassword(Outsider);
    }
};

// The kinds of the engine's events, in order, from its construction or the
// last clear; to be destroyed before the engine.
class EngineEventRecorder
{
public:
    explicit EngineEventRecorder(Engine *engine)
        : m_connection(QObject::connect(engine, &Engine::engineEvent,
                                        [this](const EngineEvent &event) { m_kinds.append(event.type().value()); }))
    {
    }
    ~EngineEventRecorder() { QObject::disconnect(m_connection); }
    EngineEventRecorder(const EngineEventRecorder &) = delete;
    EngineEventRecorder &operator=(const EngineEventRecorder &) = delete;

    const QList<int> &kinds() const { return m_kinds; }
    int count(EngineEventType type) const { return int(m_kinds.count(type.value())); }
    void clear() { m_kinds.clear(); }

private:
    QList<int> m_kinds;
    QMetaObject::Connection m_connection;
};

// The request decoded from its arguments; a case that does not decode
// stops the test program.
template<typename Message>
std::shared_ptr<Message> clientRequest(const ArgList &args)
{
    auto message = std::make_shared<Message>(Message::fromArgs(args));
    if (message->isNull())
        qFatal("Request not decoded");
    return message;
}

// One argument as a client writes it, of the width its C++ type names:
// enumeration values are cast to the width the request reads
// (qint8(IssueType::Bug)).
inline void appendArg(ArgList &args, qint8 value) { args.appendInt8(value); }
inline void appendArg(ArgList &args, qint16 value) { args.appendInt16(value); }
inline void appendArg(ArgList &args, qint32 value) { args.appendInt32(value); }
inline void appendArg(ArgList &args, qint64 value) { args.appendInt64(value); }
inline void appendArg(ArgList &args, bool value) { args.appendBool(value); }
inline void appendArg(ArgList &args, const QString &value) { args.appendString(value); }
inline void appendArg(ArgList &args, const QByteArray &value) { args.appendByteArray(value); }
inline void appendArg(ArgList &args, const QList<qint64> &value) { args.appendInt64List(value); }

// The request with the id and then these arguments, decoded.
template<typename Message, typename... Values>
std::shared_ptr<Message> clientRequestOf(qint32 requestId, const Values &...values)
{
    ArgList args;
    args.appendInt32(requestId);
    (appendArg(args, values), ...);
    return clientRequest<Message>(args);
}

// Request id 7 followed by the ids.
inline ArgList requestArgs(std::initializer_list<qint64> ids)
{
    ArgList args;
    args.appendInt32(7);
    for (qint64 id : ids)
        args.appendInt64(id);
    return args;
}

// A client logged in as "user<id>", and the session it got; a false client
// when the login failed.
inline ProcessorTestClient loggedIn(ProcessorTestServer &server, qint64 userId, QByteArray *userSessionId = nullptr,
                                    ClientType clientType = ClientType::Windows,
                                    const QString &deviceToken = QString())
{
    ProcessorTestClient client = server.connectClient();
    const auto login =
        client ? server.login(client, QStringLiteral("user%1").arg(userId), clientType, deviceToken) : nullptr;
    if (!login)
        return ProcessorTestClient();
    if (userSessionId)
        *userSessionId = login->userSessionId();
    return client;
}

// The answer of its class, after whatever events the request set off.
template<typename Answer>
std::shared_ptr<Answer> answerTo(ProcessorTestClient &client, const client_server_protocol::NetworkMessage &request)
{
    client.send(request);
    const auto messages = client.receiveUntil<Answer>();
    return messages.isEmpty() ? nullptr : std::dynamic_pointer_cast<Answer>(messages.last());
}

// The answer of the handler alone, as the web API gets it for a logged-in
// user, without the permission check that would refuse some requests
// first; one that comes in a later turn is waited for. Null when no
// handler serves the request, or when it went without answering.
inline std::unique_ptr<client_server_protocol::Response>
handlerAnswer(ProcessorTestServer &server, const client_server_protocol::NetworkMessage &request, qint64 userId,
              const QByteArray &userSessionId)
{
    RequestHandler *handler = server.processor->createRequestHandler(request, userId, userSessionId);
    if (!handler)
        return nullptr;
    // Shared with the receiver, which may outlive the wait.
    const auto answer = std::make_shared<std::unique_ptr<client_server_protocol::Response>>();
    QObject::connect(handler, &RequestHandler::responseCreated, server.processor,
                     [answer](client_server_protocol::Response *response) { answer->reset(response); });
    const QPointer<RequestHandler> running(handler);
    handler->startAndDeleteLater();
    if (!QTest::qWaitFor([&] { return *answer || running.isNull(); }, 120000))
        qWarning() << "No answer in time from the handler of" << request.type().name();
    return std::move(*answer);
}

} // namespace processor_test_requests

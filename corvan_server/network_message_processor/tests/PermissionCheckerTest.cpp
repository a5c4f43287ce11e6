#include "EngineError.h"
#include "LogCapture.h"
#include "PermissionChecker.h"
#include "PermissionsFixture.h"

#include "client_server_protocol/DeleteTextMessageRequest.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"
#include "client_server_protocol/SearchUserRequest.h"
#include "client_server_protocol/SetIssueAssigneesRequest.h"
#include "client_server_protocol/SetIssueStatusRequest.h"
#include "client_server_protocol/SetIssueTypeRequest.h"
#include "client_server_protocol/SetMeetingDateTimeDurationRequest.h"
#include "client_server_protocol/SetTextMessagePriorityRequest.h"
#include "client_server_protocol/SetTextMessageTypeRequest.h"
#include "client_server_protocol/SetUserAdminRoleRequest.h"
#include "client_server_protocol/SetUserPasswordRequest.h"
#include "client_server_protocol/SetUserPictureRequest.h"
#include "client_server_protocol/SetUserProfileFieldsRequest.h"
#include "client_server_protocol/SetUserStatusRequest.h"
#include "client_server_protocol/UdpPingRequest.h"
#include "client_server_protocol/UpdateTextMessageRequest.h"
#include "client_server_protocol/UserSessionInfosRequest.h"

#include <QDebug>
#include <QTest>

#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::PermissionChecker;
using MessagePointer = std::shared_ptr<const NetworkMessage>;
Q_DECLARE_METATYPE(MessagePointer)

namespace {

// Users: 1 active administrator, 2 and 4 members of the public room 10,
// where nobody may create issues, 3 a suspended administrator.
// Messages in room 10: 100 a regular one of user 2, 101 an issue of user 4.
constexpr qint64 Admin = 1;
constexpr qint64 Author = 2;
constexpr qint64 SuspendedAdmin = 3;
constexpr qint64 Member = 4;
constexpr qint64 Stranger = 88;
constexpr qint64 OwnMessage = 100;
constexpr qint64 OthersIssue = 101;
constexpr qint64 MissingMessage = 77;

void fill(PermissionsFixture &f)
{
    f.addAdmin(Admin);
    f.addUser(Author);
    f.addAdmin(SuspendedAdmin, UserStatus::Suspended);
    f.addUser(Member);
    f.addRoom(10, RoomType::Public, permissions_text::room(QStringLiteral("canCreateIssues=D")));
    f.addMember(Author, 10);
    f.addMember(Member, 10);
    f.addTextMessage(OwnMessage, Author, 10);
    f.addTextMessage(OthersIssue, Member, 10, 0, TextMessageType::Issue);
}

// Clients build these requests; the server only decodes them.
template<typename Message>
MessagePointer decoded(const ArgList &args)
{
    auto message = std::make_shared<Message>(Message::fromArgs(args));
    if (message->isNull())
        qFatal("Case not decoded");
    return message;
}

ArgList textMessageArgs(qint64 textMessageId)
{
    ArgList args;
    args.appendInt32(1);
    args.appendInt64(textMessageId);
    return args;
}

MessagePointer textMessageType(qint64 textMessageId, TextMessageType type)
{
    ArgList args = textMessageArgs(textMessageId);
    args.appendInt16(type.value());
    return decoded<SetTextMessageTypeRequest>(args);
}

MessagePointer meetingTime(qint64 textMessageId)
{
    ArgList args = textMessageArgs(textMessageId);
    args.appendByteArray(QByteArray(16, 0));
    return decoded<SetMeetingDateTimeDurationRequest>(args);
}

MessagePointer issueProperty(NetworkMessageType type, qint64 textMessageId)
{
    ArgList args = textMessageArgs(textMessageId);
    switch (type.value()) {
    case NetworkMessageType::SetIssueAssigneesRequest:
        args.appendInt64List({Author});
        return decoded<SetIssueAssigneesRequest>(args);
    case NetworkMessageType::SetTextMessagePriorityRequest:
        args.appendInt8(1);
        return decoded<SetTextMessagePriorityRequest>(args);
    case NetworkMessageType::SetIssueTypeRequest:
        args.appendInt8(2);
        return decoded<SetIssueTypeRequest>(args);
    default:
        args.appendInt8(2);
        return decoded<SetIssueStatusRequest>(args);
    }
}

MessagePointer update(qint64 textMessageId, TextMessageType type)
{
    return std::make_shared<UpdateTextMessageRequest>(1, textMessageId, type, TextMarkupType::TextPlain,
                                                      QStringLiteral("edited"), QByteArray());
}

template<typename Message, typename... Args>
MessagePointer make(Args... args)
{
    return std::make_shared<Message>(args...);
}

// A message of any type, for the rules that read nothing but the type.
class TypeOnly : public NetworkMessage
{
public:
    explicit TypeOnly(NetworkMessageType type) : NetworkMessage(type, false) {}
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return type().name(); }
};

QString userNotFound(qint64 userId)
{
    return EngineError::userNotFoundByUserId(userId);
}

// A text as the logging stream writes it: quoted, with escapes.
QString logged(const QString &text)
{
    QString line;
    QDebug(&line) << text;
    return line.trimmed();
}

QString textMessageNotFound(qint64 textMessageId)
{
    return EngineError::textMessageNotFoundByTextMessageId(textMessageId);
}

} // namespace

class PermissionCheckerTest : public QObject
{
    Q_OBJECT

private:
    static void granted(const char *name, const MessagePointer &message, qint64 requester,
                        const QStringList &log = {})
    {
        QTest::newRow(name) << message << requester << true << QString() << log;
    }
    static void denied(const char *name, const MessagePointer &message, qint64 requester,
                       const QString &explanation = {}, const QStringList &log = {})
    {
        QTest::newRow(name) << message << requester << false << explanation << log;
    }

private slots:
    // Each rule is fed its message's own values: a row shows the answer that
    // a value taken from the wrong field, a swapped argument or the wrong
    // watcher would change.
    void checkPermission_data()
    {
        QTest::addColumn<MessagePointer>("message");
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<bool>("isGranted");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QStringList>("log");

        granted("delete own message", make<DeleteTextMessageRequest>(1, OwnMessage), Author);
        denied("delete a missing message", make<DeleteTextMessageRequest>(1, MissingMessage), Author,
               textMessageNotFound(MissingMessage));

        granted("own message into a meeting", textMessageType(OwnMessage, TextMessageType::Meeting), Author);
        denied("own message into an issue where issues are refused",
               textMessageType(OwnMessage, TextMessageType::Issue), Author);
        granted("meeting time of own message", meetingTime(OwnMessage), Author);
        denied("meeting time of another's issue", meetingTime(OthersIssue), Author,
               QStringLiteral("Requester is not the owner of this text message"));

        for (NetworkMessageType type : {NetworkMessageType::SetIssueAssigneesRequest,
                                        NetworkMessageType::SetTextMessagePriorityRequest,
                                        NetworkMessageType::SetIssueTypeRequest,
                                        NetworkMessageType::SetIssueStatusRequest}) {
            const QByteArray name = type.name().toUtf8();
            granted((name + " of another's issue").constData(), issueProperty(type, OthersIssue), Author);
            denied((name + " of a missing message").constData(), issueProperty(type, MissingMessage), Author,
                   textMessageNotFound(MissingMessage));
        }

        granted("edit keeping the type", update(OwnMessage, TextMessageType::Regular), Author);
        granted("edit into a meeting", update(OwnMessage, TextMessageType::Meeting), Author);
        denied("edit into an issue where issues are refused", update(OwnMessage, TextMessageType::Issue), Author);
        denied("edit of another's message", update(OwnMessage, TextMessageType::Regular), Member,
               QStringLiteral("Requester is not the owner of this text message"));
        denied("edit of a missing message", update(MissingMessage, TextMessageType::Regular), Author,
               textMessageNotFound(MissingMessage));

        granted("own password", make<SetUserPasswordRequest>(1, Author, QString(), QStringLiteral("new")), Author);
        denied("another's password", make<SetUserPasswordRequest>(1, Member, QString(), QStringLiteral("new")),
               Author);
        granted("own profile", make<SetUserProfileFieldsRequest>(1, Author, UserProperties()), Author);
        denied("profile of a missing user", make<SetUserProfileFieldsRequest>(1, Stranger, UserProperties()),
               Admin, userNotFound(Stranger));
        granted("own picture", make<SetUserPictureRequest>(1, Author, QByteArray(), UserPictureProperties()),
                Author);
        denied("picture of a missing user",
               make<SetUserPictureRequest>(1, Stranger, QByteArray(), UserPictureProperties()), Admin,
               userNotFound(Stranger));

        granted("administrator role for another", make<SetUserAdminRoleRequest>(1, Author, true), Admin);
        denied("administrator role for oneself", make<SetUserAdminRoleRequest>(1, Admin, false), Admin,
               QStringLiteral("You can't enable or disable the admin role for yourself."));
        denied("administrator role from a plain user", make<SetUserAdminRoleRequest>(1, Member, true), Author);
        granted("suspending another", make<SetUserStatusRequest>(1, Author, UserStatus::Suspended), Admin);
        denied("suspending oneself", make<SetUserStatusRequest>(1, Admin, UserStatus::Suspended), Admin,
               QStringLiteral("You can't set user status for yourself."));
        denied("status of a missing user", make<SetUserStatusRequest>(1, Stranger, UserStatus::Active), Admin,
               userNotFound(Stranger));

        granted("search", make<SearchUserRequest>(1, QStringLiteral("user")), Author);
        denied("search by a suspended user", make<SearchUserRequest>(1, QStringLiteral("user")), SuspendedAdmin,
               QStringLiteral("UserStatus must be active."));
        granted("own web token", make<RenewWebApiAccessTokenRequest>(1, Author, -1), Author);
        denied("another's web token", make<RenewWebApiAccessTokenRequest>(1, Member, -1), Author);

        granted("own session list", make<UserSessionInfosRequest>(1, Author), Author);
        denied("another's session list", make<UserSessionInfosRequest>(1, Member), Author);
        granted("another's session list to a suspended administrator", make<UserSessionInfosRequest>(1, Member),
                SuspendedAdmin);
        denied("another's session list to an unknown requester", make<UserSessionInfosRequest>(1, Member),
               Stranger);

        denied("ping over the wrong protocol", make<UdpPingRequest>(), Admin, QStringLiteral("Unsupported Protocol"));
        const auto loginResponse = make<LoginResponse>(5, LoginResponseStatus::Success, QByteArray(32, 'k'),
                                                       qint64(Author), false);
        const QString unexpected = QStringLiteral("Unexpected NetworkMessage: ") + loginResponse->toString();
        denied("response sent by a client", loginResponse, Admin, QStringLiteral("PermissionManager: ") + unexpected,
               {QStringLiteral("warning ") + logged(unexpected)});
        const auto handshake = make<HandshakeRequest>();
        denied("request served before login", handshake, Admin,
               QStringLiteral("PermissionManager: Unexpected NetworkMessage: ") + handshake->toString(),
               {QStringLiteral("warning ") + logged(QStringLiteral("Unexpected NetworkMessage: ") + handshake->toString())});
    }

    void checkPermission()
    {
        QFETCH(MessagePointer, message);
        QFETCH(qint64, requester);
        QFETCH(bool, isGranted);
        QFETCH(QString, explanation);
        QFETCH(QStringList, log);

        PermissionsFixture fixture;
        fill(fixture);
        LogCapture capture;
        const Permission permission = PermissionChecker(requester, fixture.engine).checkPermission(*message);
        QCOMPARE(permission.explanation(), explanation);
        QCOMPARE(permission.isGranted(), isGranted);
        QCOMPARE(capture.lines(), log);
    }

    // The rules that read nothing but the type: granted to anybody, even an
    // unknown user, or to active administrators only.
    void typeOnlyRules_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<bool>("isAdministratorOnly");

        QTest::newRow("unconditional") << QList<int>{9,   14,  17,  19,  46,  51,  55,  57,  59,  61,  65,  76,
                                                     92,  96,  99,  120, 135, 137, 147, 149, 151, 159, 163, 166,
                                                     171, 208, 212, 216, 218, 223, 232, 234, 236, 248, 251, 254,
                                                     261, 268, 270, 272, 274, 288, 293, 306, 311, 378, 385, 387}
                                       << false;
        QTest::newRow("administrators") << QList<int>{90,  105, 143, 157, 238, 257, 259, 295, 300,
                                                      304, 308, 319, 321, 324, 326, 329, 331, 334,
                                                      336, 338, 341, 343, 345, 362, 383}
                                        << true;
    }

    void typeOnlyRules()
    {
        QFETCH(QList<int>, types);
        QFETCH(bool, isAdministratorOnly);

        PermissionsFixture fixture;
        fill(fixture);
        LogCapture capture;
        for (int value : types) {
            const TypeOnly message(NetworkMessageType::fromInt(value));
            const NetworkMessage &checked = message;
            const auto check = [&fixture, &checked](qint64 requester) {
                return PermissionChecker(requester, fixture.engine).checkPermission(checked);
            };
            QVERIFY2(check(Admin).isGranted(), qPrintable(message.toString()));
            if (isAdministratorOnly) {
                for (qint64 requester : {Author, SuspendedAdmin, Stranger})
                    QCOMPARE(check(requester), Permission::denied(QStringLiteral("Admin rights required")));
            } else {
                QVERIFY2(check(Stranger).isGranted(), qPrintable(message.toString()));
            }
            QVERIFY(PermissionChecker::canGrant(message.type()));
        }
        QCOMPARE(capture.lines(), QStringList());
    }
};

QTEST_GUILESS_MAIN(PermissionCheckerTest)
#include "PermissionCheckerTest.moc"

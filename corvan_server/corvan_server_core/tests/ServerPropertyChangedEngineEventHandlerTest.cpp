#include "ServerPropertyChangedEngineEventHandler.h"

#include "PermissionsFixture.h"
#include "ServerFixture.h"
#include "ServerPropertyEngine.h"
#include "TestApplication.h"
#include "client_server_protocol/BasicGlobalPermissionsChangedEvent.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsChangedEvent.h"
#include "client_server_protocol/BasicPublicRoomPermissionsChangedEvent.h"
#include "client_server_protocol/DirectoryServerOptionsChangedEvent.h"
#include "client_server_protocol/ServerPushNotificationOptionsChangedEvent.h"
#include "client_server_protocol/ServerSslOptionsChangedEvent.h"
#include "client_server_protocol/SmtpServerOptionsChangedEvent.h"

#include <QTest>

#include <functional>

using namespace client_server_protocol;

namespace {
// Changes one setting; gives the event the clients should receive, or an
// empty payload when nobody should hear of it.
using ServerPropertyChange = std::function<QByteArray(ServerPropertyEngine *)>;
} // namespace

Q_DECLARE_METATYPE(ServerPropertyChange)

class ServerPropertyChangedEngineEventHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    // A permission default goes to every logged-in client, an option record
    // to the administrators only, without any stored secret.
    void changesReachTheirRecipients_data()
    {
        QTest::addColumn<ServerPropertyChange>("change");
        QTest::addColumn<bool>("isForEveryone");
        QTest::newRow("basic global permissions") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setBasicGlobalPermissions(permissions_text::global(QStringLiteral("canChangePassword=D")));
            return BasicGlobalPermissionsChangedEvent(engine->basicGlobalPermissions()).toByteArray(false);
        }) << true;
        QTest::newRow("basic public room permissions") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setBasicPublicRoomPermissions(permissions_text::room(QStringLiteral("canSendNudge=D")));
            return BasicPublicRoomPermissionsChangedEvent(engine->basicPublicRoomPermissions()).toByteArray(false);
        }) << true;
        QTest::newRow("basic private room permissions") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setBasicPrivateRoomPermissions(permissions_text::room(QStringLiteral("canShareScreen=D")));
            return BasicPrivateRoomPermissionsChangedEvent(engine->basicPrivateRoomPermissions()).toByteArray(false);
        }) << true;
        QTest::newRow("TLS options, key and password blank") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setServerSslOptions(
                ServerSslOptions(true, QStringLiteral("CERT"), QStringLiteral("KEY"), QStringLiteral("secret")));
            return ServerSslOptionsChangedEvent(ServerSslOptions(true, QStringLiteral("CERT"), QString(), QString()))
                .toByteArray(false);
        }) << false;
        QTest::newRow("push options") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setServerPushNotificationOptions(ServerPushNotificationOptions(true));
            return ServerPushNotificationOptionsChangedEvent(ServerPushNotificationOptions(true)).toByteArray(false);
        }) << false;
        QTest::newRow("directory options, password blank") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            const auto options = [](const QString &password) {
                return DirectoryServerOptions(true, HostPort(QStringLiteral("ldap.example"), 636), true,
                                              QStringLiteral("cn=admin"), password, QStringLiteral("dc=example"),
                                              QStringLiteral("uid"), true, 60000, DirectoryFieldMapping());
            };
            engine->setDirectoryServerOptions(options(QStringLiteral("secret")));
            return DirectoryServerOptionsChangedEvent(options(QString())).toByteArray(false);
        }) << false;
        QTest::newRow("mail options, password blank") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            const auto options = [](const QString &password) {
                return SmtpServerOptions(QStringLiteral("smtp.example"), 587, QStringLiteral("mailer"), password,
                                         QStringLiteral("corvan@example"), QStringLiteral("Corvan"), false, false);
            };
            engine->setSmtpServerOptions(options(QStringLiteral("secret")));
            return SmtpServerOptionsChangedEvent(options(QString())).toByteArray(false);
        }) << false;
        QTest::newRow("web API tokens") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            WebApiAccessTokens tokens;
            tokens.insert(WebApiAccessToken(2, 0, QByteArray(20, 't')));
            engine->setWebApiAccessTokens(tokens);
            return QByteArray();
        }) << false;
        QTest::newRow("self-registration options") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setUserSelfRegistrationOptions(UserSelfRegistrationOptions(true, true));
            return QByteArray();
        }) << false;
        QTest::newRow("server id") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setServerId(QByteArray(16, 's'));
            return QByteArray();
        }) << false;
        QTest::newRow("self-signed certificate") << ServerPropertyChange([](ServerPropertyEngine *engine) {
            engine->setSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions("CERT", "KEY"));
            return QByteArray();
        }) << false;
    }
    void changesReachTheirRecipients()
    {
        QFETCH(ServerPropertyChange, change);
        QFETCH(bool, isForEveryone);
        ServerFixture f;
        f.addUser(1, true);
        f.addUser(2);
        ServerFixture::Client admin = f.connect(f.createSession(1));
        ServerFixture::Client user = f.connect(f.createSession(2));
        const QList<NetworkMessageType> settingEvents{
            NetworkMessageType::BasicGlobalPermissionsChangedEvent,
            NetworkMessageType::BasicPublicRoomPermissionsChangedEvent,
            NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent,
            NetworkMessageType::ServerSslOptionsChangedEvent,
            NetworkMessageType::ServerPushNotificationOptionsChangedEvent,
            NetworkMessageType::DirectoryServerOptionsChangedEvent,
            NetworkMessageType::SmtpServerOptionsChangedEvent};
        const auto received = [&settingEvents](ServerFixture::Client &client, qsizetype count) {
            return ServerFixture::received(client, settingEvents, count);
        };

        const QByteArray expected = change(f.engine()->serverPropertyEngine());
        const QList<QByteArray> once = expected.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{expected};
        QCOMPARE(received(admin, once.size()), once);
        QCOMPARE(received(user, isForEveryone ? 1 : 0), isForEveryone ? once : QList<QByteArray>());
    }
};

CORVAN_TEST_APPLICATION_MAIN(ServerPropertyChangedEngineEventHandlerTest)
#include "ServerPropertyChangedEngineEventHandlerTest.moc"

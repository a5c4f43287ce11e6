#include "ArgList.h"
#include "EnumClassProbe.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "RecordBlobs.h"
#include "ServerProperty.h"

#include <QTest>

Q_DECLARE_METATYPE(ServerProperty)

namespace {

ServerPropertyType storedType(int value)
{
    return ServerPropertyType(static_cast<ServerPropertyType::Value>(value));
}

// One raw permission-map entry: Int16 key, ByteArray holding one Int8 item.
QByteArray stateEntry(qint16 key, qint8 state)
{
    ArgList item;
    item.appendInt8(state);
    ArgList list;
    list.appendInt16(key);
    list.appendByteArray(item.bytes());
    return list.bytes();
}

WebApiAccessTokens oneToken()
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(5, -1, QByteArray(20, '\x5a')));
    return tokens;
}

const SmtpServerOptions Smtp(QStringLiteral("mail.example.org"), 465, QStringLiteral("robot"),
                             QStringLiteral("hunter2"), QStringLiteral("robot@example.org"), QStringLiteral("Robot"),
                             true, false);

const DirectoryServerOptions Directory(true, HostPort(QStringLiteral("ldap"), 636), true, QStringLiteral("cn=admin"),
                                       QStringLiteral("dir-secret"), QString(), QString(), false, 0,
                                       DirectoryFieldMapping());

const ServerSslOptions Ssl(true, QStringLiteral("CERT"), QStringLiteral("PRIVATE KEY"), QStringLiteral("pass"));

// The labels of every field whose resolved value is Denied; the resolved
// record must hold no Inherited at all (the whole text is returned then).
// Global permissions print state names, room permissions state numbers.
QStringList deniedFields(const QString &text)
{
    QStringList result;
    const QString body = text.mid(text.indexOf('[') + 1).chopped(1);
    for (const QString &item : body.split(QStringLiteral(", "))) {
        const QString value = item.section('=', 1);
        if (value == QLatin1String("Inherited") || value == QLatin1String("2"))
            return {text};
        if (value == QLatin1String("Denied") || value == QLatin1String("0"))
            result.append(item.section('=', 0, 0).section('.', 0, 0));
    }
    return result;
}

QString permissionsText(const ServerProperty &property, const QString &accessor)
{
    if (accessor == QLatin1String("global"))
        return property.toBasicGlobalPermissions().toString();
    if (accessor == QLatin1String("public"))
        return property.toBasicPublicRoomPermissions().toString();
    if (accessor == QLatin1String("private"))
        return property.toBasicPrivateRoomPermissions().toString();
    qFatal("unknown accessor %s", qPrintable(accessor));
}

// What a typed accessor returns, as its debug text (the server id as hex).
QString accessorText(const ServerProperty &property, const QString &accessor)
{
    if (accessor == QLatin1String("tokens"))
        return property.toWebApiAccessTokens().toString();
    if (accessor == QLatin1String("ssl"))
        return property.toServerSslOptions().toString();
    if (accessor == QLatin1String("push"))
        return property.toServerPushNotificationOptions().toString();
    if (accessor == QLatin1String("directory"))
        return property.toDirectoryServerOptions().toString();
    if (accessor == QLatin1String("smtp"))
        return property.toSmtpServerOptions().toString();
    if (accessor == QLatin1String("registration"))
        return property.toUserSelfRegistrationOptions().toString();
    if (accessor == QLatin1String("server id"))
        return QString::fromLatin1(property.toServerId().toHex());
    if (accessor == QLatin1String("self-signed"))
        return property.toSelfSignedSslCertificateOptions().toString();
    qFatal("unknown accessor %s", qPrintable(accessor));
}

} // namespace

class ServerPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void typeFromInt_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("log");
        for (int value : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12})
            QTest::addRow("%d", value) << value << value << QStringList();
        for (int value : {5, 13, -1, 256 + 1})
            QTest::addRow("%d", value) << value << 0 << QStringList{"critical Unexpected value: " + QString::number(value)};
    }

    void typeFromInt()
    {
        QFETCH(int, input);
        QFETCH(int, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(EnumClassProbe::of<ServerPropertyType>().fromInt(input), expected);
        QCOMPARE(capture.lines(), log);
    }

    void typeName_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList names{"Undefined", "BasicGlobalPermissions", "WebApiAccessTokens",
                                "BasicPublicRoomPermissions", "BasicPrivateRoomPermissions", "",
                                "ServerSslOptions", "ServerPushNotificationOptions", "DirectoryServerOptions",
                                "SmtpServerOptions", "UserSelfRegistrationOptions", "ServerId",
                                "SelfSignedSslCertificateOptions"};
        for (int value = 0; value < names.size(); ++value) {
            if (value != 5)
                QTest::addRow("%d", value) << value << names.at(value) << QStringList();
        }
        QTest::newRow("5") << 5 << "5" << QStringList{"critical Unexpected m_value: \"5\""};
        QTest::newRow("-3") << -3 << "-3" << QStringList{"critical Unexpected m_value: \"-3\""};
    }

    void typeName()
    {
        QFETCH(int, stored);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(EnumClassProbe::of<ServerPropertyType>().nameOfStored(stored), expected);
        QCOMPARE(capture.lines(), log);
    }

    void factories_data()
    {
        QTest::addColumn<ServerProperty>("property");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("global") << ServerProperty::fromBasicGlobalPermissions(GlobalPermissions::allDenied()) << 1
                                << GlobalPermissions::allDenied().toByteArray();
        QTest::newRow("tokens") << ServerProperty::fromWebApiAccessTokens(oneToken()) << 2 << oneToken().toByteArray();
        QTest::newRow("public rooms") << ServerProperty::fromBasicPublicRoomPermissions(RoomPermissions::allDenied())
                                      << 3 << RoomPermissions::allDenied().toByteArray();
        QTest::newRow("private rooms") << ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions()) << 4
                                       << RoomPermissions().toByteArray();
        QTest::newRow("ssl") << ServerProperty::fromServerSslOptions(Ssl) << 6 << Ssl.toByteArray();
        // Null option records are written the records' own way: fields or nothing.
        QTest::newRow("null push") << ServerProperty::fromServerPushNotificationOptions(ServerPushNotificationOptions())
                                   << 7 << hex("01 00");
        QTest::newRow("null directory") << ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions()) << 8
                                        << QByteArray();
        QTest::newRow("directory") << ServerProperty::fromDirectoryServerOptions(Directory) << 8
                                   << Directory.toByteArray();
        QTest::newRow("smtp") << ServerProperty::fromSmtpServerOptions(Smtp) << 9 << Smtp.toByteArray();
        QTest::newRow("registration")
            << ServerProperty::fromUserSelfRegistrationOptions(UserSelfRegistrationOptions(true, true)) << 10
            << hex("01 01 01 01");
        QTest::newRow("server id") << ServerProperty::fromServerId(hex("00ff10")) << 11 << hex("00ff10");
        QTest::newRow("empty server id") << ServerProperty::fromServerId(QByteArray()) << 11 << QByteArray();
        QTest::newRow("null self-signed")
            << ServerProperty::fromSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions()) << 12
            << QByteArray();
    }

    void factories()
    {
        QFETCH(ServerProperty, property);
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QVERIFY(!property.isNull());
        QCOMPARE(property.type().toInt(), type);
        QCOMPARE(property.data().toHex(' '), data.toHex(' '));
    }

    void fromTypeAndData_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const QStringList mapFailed{"critical ArgMap::fromByteArray failed"};
        const QStringList wrongArgs{"critical Wrong args"};
        const QStringList noBool{"critical \"Cannot read bool by index 0\""};
        const QStringList noList{"critical \"Cannot create ArgList from QByteArray\""};
        const QByteArray garbage = hex("ff 00 ff");

        QTest::newRow("undefined, empty") << 0 << QByteArray() << true << QByteArray() << none;
        QTest::newRow("undefined, any blob") << 0 << Smtp.toByteArray() << true << QByteArray() << none;

        // Permission records: written again in full, an unreadable blob as all Inherited.
        const QByteArray inheritedGlobal = GlobalPermissions().toByteArray();
        QTest::newRow("global, empty") << 1 << QByteArray() << false << inheritedGlobal << none;
        QTest::newRow("global, one key") << 1 << stateEntry(3, 0) << false
                                         << GlobalPermissions(PermissionState::Inherited, PermissionState::Inherited,
                                                              PermissionState::Denied, PermissionState::Inherited,
                                                              PermissionState::Inherited, PermissionState::Inherited,
                                                              PermissionState::Inherited)
                                                .toByteArray()
                                         << none;
        QTest::newRow("global, older form") << 1 << bools({false, true}) << false
                                            << GlobalPermissions(PermissionState::Denied, PermissionState::Granted,
                                                                 PermissionState::Granted, PermissionState::Granted,
                                                                 PermissionState::Granted, PermissionState::Granted,
                                                                 PermissionState::Granted)
                                                   .toByteArray()
                                            << none;
        QTest::newRow("global, garbage") << 1 << garbage << false << inheritedGlobal << mapFailed;
        const QByteArray inheritedRoom = RoomPermissions().toByteArray();
        QTest::newRow("public rooms, empty") << 3 << QByteArray() << false << inheritedRoom << none;
        QTest::newRow("public rooms, all denied") << 3 << RoomPermissions::allDenied().toByteArray() << false
                                                  << RoomPermissions::allDenied().toByteArray() << none;
        QTest::newRow("private rooms, garbage") << 4 << garbage << false << inheritedRoom << mapFailed;

        // Tokens: unreadable sets become the empty set, bad tokens are dropped.
        QTest::newRow("tokens, empty") << 2 << QByteArray() << false << QByteArray() << none;
        QTest::newRow("tokens, one") << 2 << oneToken().toByteArray() << false << oneToken().toByteArray() << none;
        {
            ArgList withBadToken;
            withBadToken.appendByteArray(hex("08 0100000000000000"));
            withBadToken.appendByteArray(WebApiAccessToken(5, -1, QByteArray(20, '\x5a')).toByteArray());
            QTest::newRow("tokens, one bad") << 2 << withBadToken.bytes() << false << oneToken().toByteArray()
                                             << wrongArgs;
        }
        QTest::newRow("tokens, garbage") << 2 << garbage << false << QByteArray() << wrongArgs;

        // Option records written whatever their null state: an empty blob
        // fails to read and is stored as the encoded null fields.
        QTest::newRow("ssl, empty") << 6 << QByteArray() << false << ServerSslOptions().toByteArray() << noBool;
        QTest::newRow("ssl") << 6 << Ssl.toByteArray() << false << Ssl.toByteArray() << none;
        QTest::newRow("push, empty") << 7 << QByteArray() << false << hex("01 00") << noBool;
        QTest::newRow("push, extra item dropped") << 7 << hex("01 01 01 00") << false << hex("01 01") << none;
        QTest::newRow("push, garbage") << 7 << garbage << false << hex("01 00") << noList;
        QTest::newRow("smtp, empty") << 9 << QByteArray() << false << SmtpServerOptions().toByteArray()
                                     << QStringList{"critical \"Cannot read QString by index 0\""};
        QTest::newRow("smtp") << 9 << Smtp.toByteArray() << false << Smtp.toByteArray() << none;
        QTest::newRow("registration, empty") << 10 << QByteArray() << false << hex("01 00 01 00") << noBool;
        QTest::newRow("registration, one flag") << 10 << hex("01 01") << false << hex("01 00 01 00")
                                                << QStringList{"critical \"Cannot read bool by index 1\""};

        // Option records whose null state is written as nothing.
        QTest::newRow("directory, empty") << 8 << QByteArray() << false << QByteArray() << none;
        QTest::newRow("directory") << 8 << Directory.toByteArray() << false << Directory.toByteArray() << none;
        QTest::newRow("directory, garbage") << 8 << garbage << false << QByteArray() << noList;
        QTest::newRow("self-signed, empty") << 12 << QByteArray() << false << QByteArray() << none;
        QTest::newRow("self-signed, one item") << 12 << hex("18 01000000 41") << false << QByteArray()
                                               << QStringList{"critical \"Cannot read QByteArray by index 1\""};
        {
            const QByteArray certificate = SelfSignedSslCertificateOptions("CERT", "KEY").toByteArray();
            QTest::newRow("self-signed") << 12 << certificate << false << certificate << none;
        }

        // The server id is kept byte for byte.
        QTest::newRow("server id") << 11 << garbage << false << garbage << none;
        QTest::newRow("server id, empty") << 11 << QByteArray() << false << QByteArray() << none;

        // Types outside the table.
        QTest::newRow("type 5") << 5 << hex("01 01") << true << QByteArray()
                                << QStringList{"critical Unexpected m_value: \"5\"", "critical Unhandled: \"5\""};
        QTest::newRow("type 13") << 13 << QByteArray() << true << QByteArray()
                                 << QStringList{"critical Unexpected m_value: \"13\"", "critical Unhandled: \"13\""};
    }

    void fromTypeAndData()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, blob);
        QFETCH(bool, isNull);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, log);
        LogCapture capture;
        const ServerProperty property = ServerProperty::fromTypeAndData(storedType(type), blob);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(property.isNull(), isNull);
        QCOMPARE(property.type().toInt(), isNull ? 0 : type);
        QCOMPARE(property.data().toHex(' '), data.toHex(' '));
    }

    void permissionAccessors_data()
    {
        QTest::addColumn<ServerProperty>("property");
        QTest::addColumn<QString>("accessor");
        QTest::addColumn<QStringList>("denied");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const ServerProperty oneDenied(ServerPropertyType::BasicGlobalPermissions, stateEntry(4, 0));
        QTest::newRow("stored Denied wins, Inherited becomes Granted")
            << oneDenied << "global" << QStringList{"m_canChangePassword"} << none;
        QTest::newRow("stored Granted and Denied")
            << ServerProperty(ServerPropertyType::BasicGlobalPermissions,
                              stateEntry(1, 1) + stateEntry(2, 0) + stateEntry(7, 0))
            << "global" << QStringList{"m_canCreatePublicRoom", "m_canRenewWebApiAccessToken"} << none;
        QTest::newRow("all denied") << ServerProperty::fromBasicGlobalPermissions(GlobalPermissions::allDenied())
                                    << "global"
                                    << QStringList{"m_canCreatePrivateRoom", "m_canCreatePublicRoom",
                                                   "m_canSeeOtherUsersPropertiesPersonalDetails", "m_canChangePassword",
                                                   "m_uiCanSeeTaskBoard", "m_uiCanSeeMeetingBoard",
                                                   "m_canRenewWebApiAccessToken"}
                                    << none;
        QTest::newRow("null property") << ServerProperty() << "global" << QStringList() << none;
        QTest::newRow("another type") << ServerProperty::fromWebApiAccessTokens(WebApiAccessTokens()) << "global"
                                      << QStringList() << none;
        QTest::newRow("unreadable blob") << ServerProperty(ServerPropertyType::BasicGlobalPermissions, hex("ff"))
                                         << "global" << QStringList()
                                         << QStringList{"critical ArgMap::fromByteArray failed"};
        const ServerProperty publicRooms(ServerPropertyType::BasicPublicRoomPermissions,
                                         stateEntry(1, 0) + stateEntry(24, 0) + stateEntry(13, 1));
        QTest::newRow("public rooms") << publicRooms << "public"
                                      << QStringList{"m_canSendTextMessagesInMainThread", "m_canCreateMeetings"} << none;
        // Public and private room defaults are separate settings.
        QTest::newRow("public rooms read as private") << publicRooms << "private" << QStringList() << none;
        QTest::newRow("private rooms")
            << ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions::allDenied()) << "private"
            << deniedFields(RoomPermissions::allDenied().toString()) << none;
        QTest::newRow("null property, rooms") << ServerProperty() << "private" << QStringList() << none;
    }

    void permissionAccessors()
    {
        QFETCH(ServerProperty, property);
        QFETCH(QString, accessor);
        QFETCH(QStringList, denied);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(deniedFields(permissionsText(property, accessor)), denied);
        QCOMPARE(capture.lines(), log);
    }

    void typedAccessors_data()
    {
        QTest::addColumn<ServerProperty>("property");
        QTest::addColumn<QString>("accessor");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const ServerProperty smtp = ServerProperty::fromSmtpServerOptions(Smtp);
        QTest::newRow("matching type") << smtp << "smtp" << Smtp.toString() << none;
        QTest::newRow("directory of an smtp property") << smtp << "directory" << "DirectoryServerOptions[Null]" << none;
        QTest::newRow("server id of an smtp property") << smtp << "server id" << "" << none;
        QTest::newRow("server id") << ServerProperty::fromServerId(hex("0a0b")) << "server id" << "0a0b" << none;
        QTest::newRow("tokens of a push property")
            << ServerProperty::fromServerPushNotificationOptions(ServerPushNotificationOptions(true)) << "tokens"
            << "WebApiAccessTokens[m_userIdToTokenMap.size()=0]" << none;
        QTest::newRow("tokens") << ServerProperty::fromWebApiAccessTokens(oneToken()) << "tokens"
                                << "WebApiAccessTokens[m_userIdToTokenMap.size()=1]" << none;
        // A matching but empty blob gives what the record's reader gives,
        // never the record's default options.
        QTest::newRow("empty push blob") << ServerProperty(ServerPropertyType::ServerPushNotificationOptions, QByteArray())
                                         << "push" << "ServerPushNotificationOptions[Null]"
                                         << QStringList{"critical \"Cannot read bool by index 0\""};
        QTest::newRow("null directory") << ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions())
                                        << "directory" << "DirectoryServerOptions[Null]" << none;
        QTest::newRow("null property") << ServerProperty() << "registration" << "UserSelfRegistrationOptions[Null]"
                                       << none;
        QTest::newRow("ssl of a self-signed property")
            << ServerProperty::fromSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions("C", "K")) << "ssl"
            << "ServerSslOptions[Null]" << none;
        QTest::newRow("self-signed")
            << ServerProperty::fromSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions("C", "K"))
            << "self-signed" << "SelfSignedSslCertificateOptions[m_caCertificateInPem.size()=1, m_privateKeyInPem.size()=1]"
            << none;
    }

    void typedAccessors()
    {
        QFETCH(ServerProperty, property);
        QFETCH(QString, accessor);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(accessorText(property, accessor), expected);
        QCOMPARE(capture.lines(), log);
    }

    void equality_data()
    {
        QTest::addColumn<ServerProperty>("a");
        QTest::addColumn<ServerProperty>("b");
        QTest::addColumn<bool>("equal");
        const ServerProperty id = ServerProperty::fromServerId(hex("0102"));
        QTest::newRow("same") << id << ServerProperty::fromServerId(hex("0102")) << true;
        QTest::newRow("two null") << ServerProperty() << ServerProperty::fromTypeAndData(ServerPropertyType::Undefined, hex("01"))
                                  << true;
        QTest::newRow("other bytes") << id << ServerProperty::fromServerId(hex("0103")) << false;
        QTest::newRow("other type") << id << ServerProperty(ServerPropertyType::SelfSignedSslCertificateOptions, hex("0102"))
                                    << false;
        // Only the null flag differs.
        QTest::newRow("null and not null") << ServerProperty() << ServerProperty(ServerPropertyType::Undefined, QByteArray())
                                           << false;
    }

    void equality()
    {
        QFETCH(ServerProperty, a);
        QFETCH(ServerProperty, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(b != a, !equal);
    }

    void debugText_data()
    {
        QTest::addColumn<ServerProperty>("property");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        QTest::newRow("null") << ServerProperty() << "ServerProperty[Null]" << none;
        QTest::newRow("global") << ServerProperty::fromBasicGlobalPermissions(GlobalPermissions())
                                << "ServerProperty[m_type.name()=BasicGlobalPermissions, toBasicGlobalPermissions()="
                                       + GlobalPermissions::allGranted().toString() + "]"
                                << none;
        QTest::newRow("private rooms") << ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions::allDenied())
                                       << "ServerProperty[m_type.name()=BasicPrivateRoomPermissions, "
                                          "toBasicPrivateRoomPermissions()="
                                              + RoomPermissions::allDenied().toString() + "]"
                                       << none;
        QTest::newRow("tokens") << ServerProperty::fromWebApiAccessTokens(oneToken())
                                << "ServerProperty[m_type.name()=WebApiAccessTokens, "
                                   "toWebApiAccessTokens()=WebApiAccessTokens[m_userIdToTokenMap.size()=1]]"
                                << none;
        // Secrets appear only as their length.
        QTest::newRow("smtp") << ServerProperty::fromSmtpServerOptions(Smtp)
                              << "ServerProperty[m_type.name()=SmtpServerOptions, toSmtpServerOptions()=SmtpServerOptions["
                                 "m_smtpServerHost=mail.example.org, m_smtpServerPort=465, m_userName=robot, "
                                 "m_password=***(7), m_senderEmail=robot@example.org, m_senderDisplayName=Robot, "
                                 "m_useSmtpsProtocol=true, m_isUnencryptedSmtpConnectionAllowed=false]]"
                              << none;
        QTest::newRow("directory") << ServerProperty::fromDirectoryServerOptions(Directory)
                                   << "ServerProperty[m_type.name()=DirectoryServerOptions, toDirectoryServerOptions()="
                                          + Directory.toString() + "]"
                                   << none;
        QTest::newRow("ssl") << ServerProperty::fromServerSslOptions(Ssl)
                             << "ServerProperty[m_type.name()=ServerSslOptions, toServerSslOptions()=ServerSslOptions["
                                "m_isUseCaCertificateForSsl=true, m_caCertificateInPem=CERT, "
                                "m_caCertificatePrivateKey=***(11), m_privateKeyPassword=***(4)]]"
                             << none;
        QTest::newRow("self-signed")
            << ServerProperty::fromSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions("CERT", "PRIVATE"))
            << "ServerProperty[m_type.name()=SelfSignedSslCertificateOptions, "
               "toSelfSignedSslCertificateOptions()=SelfSignedSslCertificateOptions[m_caCertificateInPem.size()=4, "
               "m_privateKeyInPem.size()=7]]"
            << none;
        QTest::newRow("push") << ServerProperty::fromServerPushNotificationOptions(ServerPushNotificationOptions(false))
                              << "ServerProperty[m_type.name()=ServerPushNotificationOptions, "
                                 "toServerPushNotificationOptions()=ServerPushNotificationOptions["
                                 "m_isPushNotificationsEnabled=false]]"
                              << none;
        QTest::newRow("server id") << ServerProperty::fromServerId(hex("00ab")) << "ServerProperty[m_type.name()=ServerId, toServerId()=00ab]"
                                   << none;
        QTest::newRow("undefined, not null") << ServerProperty(ServerPropertyType::Undefined, hex("0102"))
                                             << "ServerProperty[m_type.name()=Undefined, m_type.name()=Undefined, "
                                                "m_data.size()=2]"
                                             << none;
        QTest::newRow("type outside the table") << ServerProperty(storedType(5), hex("010203"))
                                                << "ServerProperty[m_type.name()=5, m_type.name()=5, m_data.size()=3]"
                                                << QStringList{"critical Unexpected m_value: \"5\""};
    }

    void debugText()
    {
        QFETCH(ServerProperty, property);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(property.toString(), expected);
        QCOMPARE(capture.lines(), log);
    }
};

QTEST_GUILESS_MAIN(ServerPropertyTest)
#include "ServerPropertyTest.moc"

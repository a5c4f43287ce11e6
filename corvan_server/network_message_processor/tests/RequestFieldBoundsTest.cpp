#include "InlineRelays.h"
#include "MediaTestScene.h"
#include "ProcessorTestRequests.h"
#include "RequestFieldBounds.h"

#include "DirectoryServerUserSynchronizerUtil.h"
#include "LogCapture.h"

#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/StartCallRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <QTest>
#include <QtEndian>

#include <memory>

using namespace client_server_protocol;

namespace {

// A message of any type with the arguments given, as the bound check reads
// messages: by their type and arguments alone.
class RequestFieldBoundsProbe : public NetworkMessage
{
public:
    RequestFieldBoundsProbe(NetworkMessageType type, const ArgList &args)
        : NetworkMessage(type, false)
        , m_args(args)
    {
    }

    ArgList toArgs() const override { return m_args; }
    QString toString() const override { return QStringLiteral("RequestFieldBoundsProbe"); }

private:
    ArgList m_args;
};

bool requestFieldBoundsIsVariable(ArgType kind)
{
    return RequestFieldBounds::limit(NetworkMessageType::TcpPingRequest, 0, kind) >= 0;
}

// An item of the kind: count bytes or items for a variable-length kind,
// zero for a fixed one.
void requestFieldBoundsAppend(ArgList *args, ArgType kind, qint64 count)
{
    switch (kind.value()) {
    case ArgType::Bool:
        args->appendBool(false);
        break;
    case ArgType::Int8:
        args->appendInt8(0);
        break;
    case ArgType::Int16:
        args->appendInt16(0);
        break;
    case ArgType::UInt16:
        args->appendUInt16(0);
        break;
    case ArgType::Int32:
        args->appendInt32(0);
        break;
    case ArgType::UInt32:
        args->appendUInt32(0);
        break;
    case ArgType::Int64:
        args->appendInt64(0);
        break;
    case ArgType::Double:
        args->appendDouble(0);
        break;
    case ArgType::Size:
        args->appendSize(QSize());
        break;
    case ArgType::String:
        args->appendString(QString(count, QLatin1Char('n')));
        break;
    case ArgType::StringList:
        args->appendStringList(QStringList{QString(count, QLatin1Char('n'))});
        break;
    case ArgType::Int8List:
        args->appendInt8List(QList<qint8>(count, 1));
        break;
    case ArgType::Int16List:
        args->appendInt16List(QList<qint16>(count, 1));
        break;
    case ArgType::Int64List:
        args->appendInt64List(QList<qint64>(count, 1));
        break;
    case ArgType::ArgList: {
        ArgList nested;
        if (count > 0)
            nested.appendByteArray(QByteArray(count - 5, 'b'));
        args->appendArgList(nested);
        break;
    }
    default:
        args->appendByteArray(QByteArray(count, 'b'));
        break;
    }
}

// The layout's kinds, the one at index holding count bytes or items, the
// other variable-length ones empty.
ArgList requestFieldBoundsArgs(const ArgList &layout, qint64 index, qint64 count)
{
    ArgList args;
    for (qint64 i = 0; i < layout.size(); ++i)
        requestFieldBoundsAppend(&args, layout.typeAt(i), i == index ? count : 0);
    return args;
}

// The types a client sends over its connection: the requests and the
// messages relayed as they come.
QList<NetworkMessageType> requestFieldBoundsClientTypes()
{
    QList<NetworkMessageType> types;
    for (const qint16 value : NetworkMessageType::allTypes()) {
        const NetworkMessageType type = NetworkMessageType::fromInt(value);
        const std::unique_ptr<NetworkMessage> empty(NetworkMessage::createNull(type));
        if (empty && (empty->isRequest() || network_message_processor_impl::isRelayedInline(type)))
            types.append(type);
    }
    return types;
}

} // namespace

// Every variable-length field of every message a client sends has a bound,
// and a message over one is refused with its own error reply before it
// does any work; a message at every bound passes the check.
class RequestFieldBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    // A new field without a row would be held to its kind's default, which
    // may be far from what it needs; a row off its field bounds nothing.
    void everyFieldOfAClientMessageHasItsRow()
    {
        const QList<NetworkMessageType> types = requestFieldBoundsClientTypes();
        QVERIFY(types.size() > 100);
        QStringList unbounded;
        QSet<QString> fields;
        for (const NetworkMessageType type : types) {
            const std::unique_ptr<NetworkMessage> empty(NetworkMessage::createNull(type));
            const ArgList layout = empty->toArgs();
            for (qint64 index = 0; index < layout.size(); ++index) {
                if (!requestFieldBoundsIsVariable(layout.typeAt(index)))
                    continue;
                fields.insert(QStringLiteral("%1 %2").arg(type.name()).arg(index));
                if (!RequestFieldBounds::row(type, index))
                    unbounded.append(QStringLiteral("%1 argument %2 (%3)")
                                         .arg(type.name())
                                         .arg(index)
                                         .arg(layout.typeAt(index).name()));
            }
        }
        QCOMPARE(unbounded, QStringList());
        QStringList offField;
        for (const RequestFieldBounds::Row &row : RequestFieldBounds::rows()) {
            const QString name = QStringLiteral("%1 %2").arg(NetworkMessageType(row.type).name()).arg(row.argument);
            if (!fields.contains(name))
                offField.append(name);
        }
        QCOMPARE(offField, QStringList());
    }

    // Directory synchronisation stores pictures and profiles too: a value
    // from the directory is held to the same bound as a client's.
    void directoryValuesHaveTheClientsBounds()
    {
        QCOMPARE(RequestFieldBounds::row(NetworkMessageType::SetUserPictureRequest, 2)->limit,
                 DirectoryServerUserSynchronizerUtil::MaxPictureBytes);
        QCOMPARE(RequestFieldBounds::row(NetworkMessageType::SetUserProfileFieldsRequest, 2)->limit,
                 DirectoryServerUserSynchronizerUtil::MaxProfileBytes);
    }

    void everyBoundHoldsAtItsLimit_data()
    {
        QTest::addColumn<qint16>("type");
        QTest::addColumn<qint64>("argument");
        QTest::addColumn<qint64>("limit");
        for (const RequestFieldBounds::Row &row : RequestFieldBounds::rows()) {
            const QByteArray name =
                QStringLiteral("%1 %2").arg(NetworkMessageType(row.type).name(), QLatin1String(row.field)).toUtf8();
            QTest::newRow(name.constData()) << qint16(row.type) << row.argument << row.limit;
        }
    }

    void everyBoundHoldsAtItsLimit()
    {
        QFETCH(qint16, type);
        QFETCH(qint64, argument);
        QFETCH(qint64, limit);
        const NetworkMessageType messageType = NetworkMessageType::fromInt(type);
        const ArgList layout = std::unique_ptr<NetworkMessage>(NetworkMessage::createNull(messageType))->toArgs();
        QVERIFY(argument < layout.size());
        // Bounds past the inflate cap are another check's.
        if (limit >= 64 * 1024 * 1024)
            return;
        const RequestFieldBoundsProbe atLimit(messageType, requestFieldBoundsArgs(layout, argument, limit));
        QCOMPARE(RequestFieldBounds::refusal(atLimit), QString());
        const RequestFieldBoundsProbe over(messageType, requestFieldBoundsArgs(layout, argument, limit + 1));
        const QString refusal = RequestFieldBounds::refusal(over);
        QVERIFY2(refusal.contains(QLatin1String(RequestFieldBounds::row(messageType, argument)->field))
                     && refusal.contains(QStringLiteral("%1 ").arg(limit + 1)),
                 qPrintable(refusal));
    }

    // Over the wire: the refusal is the request's own error reply (an error
    // event for a message without one), before login as after, and the
    // value reaches no handler, relay or log line.
    void overlongFieldRefusedBeforeAnyWork_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("othersReceived");

        const auto compressed = [](NetworkMessageType type, const ArgList &args) {
            QByteArray payload(4, Qt::Uninitialized);
            qToLittleEndian<quint16>(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark, payload.data());
            qToLittleEndian<quint16>(quint16(type.value()), payload.data() + 2);
            return payload + qCompress(args.bytes());
        };
        const auto startCall = [](const QByteArray &callId) {
            ArgList args;
            args.appendInt32(7);
            args.appendByteArray(callId);
            args.appendInt64(MediaTestScene::SharedRoom);
            args.appendInt64(MediaTestScene::Receiver);
            return args;
        };
        // Megabytes of call id in kilobytes on the wire, as much as a
        // message's arguments may inflate to.
        QTest::newRow("call id of 8 MB")
            << "S" << compressed(NetworkMessageType::StartCallRequest, startCall(QByteArray(8000000, 'c')))
            << "StartCallResponse: The call id of StartCallRequest is too long: 8000000 bytes, at most 256"
            << QStringList();
        QTest::newRow("call id one byte long")
            << "S" << compressed(NetworkMessageType::StartCallRequest, startCall(QByteArray(257, 'c')))
            << "StartCallResponse: The call id of StartCallRequest is too long: 257 bytes, at most 256"
            << QStringList();
        QTest::newRow("call id at its limit")
            << "S" << compressed(NetworkMessageType::StartCallRequest, startCall(QByteArray(256, 'c')))
            << "StartCallResponse: NoError" << QStringList{QStringLiteral("R: IncomingCallEvent")};

        ArgList thumbnails;
        thumbnails.appendInt32(7);
        // Distinct ids: the request keeps each once.
        QList<qint64> userIds;
        for (qint64 id = 1; id <= RequestFieldBounds::DefaultListItems + 1; ++id)
            userIds.append(id);
        thumbnails.appendInt64List(userIds);
        QTest::newRow("thumbnails of too many users")
            << "S" << compressed(NetworkMessageType::UserThumbnailsRequest, thumbnails)
            << "ServerErrorEvent: The user ids of UserThumbnailsRequest is too long: 10001 items, at most 10000"
            << QStringList();

        ArgList snapshot;
        snapshot.appendInt64(MediaTestScene::SharedRoom);
        snapshot.appendByteArray(QByteArray(1048577, 's'));
        QTest::newRow("camera snapshot relayed to others")
            << "S" << compressed(NetworkMessageType::CameraSnapshotBroadcast, snapshot)
            << "ServerErrorEvent: The snapshot of CameraSnapshotBroadcast is too long: 1048577 bytes, at most 1048576"
            << QStringList();

        ArgList login;
        login.appendInt32(7);
        login.appendString(QString(300, QLatin1Char('u')));
        login.appendString(QStringLiteral("secret"));
        login.appendInt8(0);
        login.appendString(QString());
        login.appendBool(false);
        QTest::newRow("user name of a login")
            << "" << compressed(NetworkMessageType::LoginRequest, login)
            << "LoginResponse: refused" << QStringList();
    }

    void overlongFieldRefusedBeforeAnyWork()
    {
        QFETCH(QString, sender);
        QFETCH(QByteArray, payload);
        QFETCH(QString, answer);
        QFETCH(QStringList, othersReceived);

        MediaTestScene scene;
        QVERIFY(scene.logIn({QStringLiteral("S"), QStringLiteral("R")}));
        ProcessorTestClient anonymous = scene.server.connectClient();
        QVERIFY(anonymous);
        ProcessorTestClient &client = sender.isEmpty() ? anonymous : scene.client(sender);
        LogCapture log;
        client.socket->sendPayload(payload);
        // A connection's messages leave in order: the ping's answer closes
        // what the payload set off.
        client.send(TcpPingRequest(8, 0, 0));
        QString received;
        for (const auto &message : client.receiveUntil<TcpPingResponse>()) {
            if (const auto error = std::dynamic_pointer_cast<ServerErrorEvent>(message))
                received = QStringLiteral("ServerErrorEvent: ") + error->explanation();
            const auto response = std::dynamic_pointer_cast<Response>(message);
            // A login's answer carries no error text, only its status.
            if (const auto login = std::dynamic_pointer_cast<LoginResponse>(message))
                received = QStringLiteral("LoginResponse: ")
                           + (login->status() == LoginResponseStatus::UnknownError ? QStringLiteral("refused")
                                                                                   : QStringLiteral("served"));
            else if (response && !std::dynamic_pointer_cast<TcpPingResponse>(message))
                received = response->type().name() + QStringLiteral(": ")
                           + (response->error().errorCode() == ResponseErrorCode::NoError
                                  ? QStringLiteral("NoError")
                                  : response->error().errorText());
        }
        QCOMPARE(received, answer);
        QStringList others;
        for (const QString &line : scene.received({QStringLiteral("R")}))
            others.append(line.section(QLatin1Char('['), 0, 0));
        QCOMPARE(others, othersReceived);
        // Nothing logged carries the value.
        QVERIFY(log.lines().join(QLatin1Char('\n')).size() < 20000);
    }
};

QTEST_GUILESS_MAIN(RequestFieldBoundsTest)
#include "RequestFieldBoundsTest.moc"

#pragma once

#include "ArgList.h"
#include "RequestFieldBounds.h"

#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/NetworkMessageType.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

#include <limits>
#include <memory>

// Requests of every type a client may send, as a client could write them:
// each type's own argument layout (taken from its class's null message),
// each argument drawn from ids that exist, ids that do not, the extremes of
// its type, empty and huge strings, lists and blobs, and each text, blob
// and list at times at the largest size the server accepts for it, or one
// more. Seeded, so a run can be repeated.
class RandomRequestMaker
{
public:
    // The request types left out: ends of the session or the process, and
    // requests that reach other hosts.
    explicit RandomRequestMaker(quint32 seed, const QList<qint16> &leftOut)
        : m_random(seed)
    {
        using client_server_protocol::NetworkMessage;
        using client_server_protocol::NetworkMessageType;
        for (const qint16 value : NetworkMessageType::allTypes()) {
            if (leftOut.contains(value))
                continue;
            const std::unique_ptr<NetworkMessage> empty(NetworkMessage::createNull(NetworkMessageType::fromInt(value)));
            if (empty && empty->isRequest())
                m_templates.append({value, empty->toArgs()});
        }
    }

    // Requests that end the session or the process, or reach other hosts:
    // what a run leaves out.
    static QList<qint16> sessionEndingAndOutwardTypes()
    {
        using client_server_protocol::NetworkMessageType;
        return {NetworkMessageType::LogoutRequest,
                NetworkMessageType::SimulateServerCrashRequest,
                NetworkMessageType::TestPushNotificationRequest,
                NetworkMessageType::SendTestEmailRequest,
                NetworkMessageType::SendEmailAddressVerificationCodeRequest,
                NetworkMessageType::UserSelfRegistrationRequest,
                NetworkMessageType::SetDirectoryServerOptionsRequest};
    }

    qsizetype typeCount() const { return m_templates.size(); }
    QRandomGenerator &random() { return m_random; }

    // Ids of rows that exist; drawn from for most id-like arguments.
    void setExistingIds(const QList<qint64> &ids) { m_existingIds = ids; }

    // The payload of a request of a random type with this request id in its
    // first argument, and that type.
    QByteArray next(qint32 requestId, qint16 *type)
    {
        const auto &[value, layout] = m_templates.at(m_random.bounded(int(m_templates.size())));
        *type = value;
        ArgList args;
        args.appendInt32(requestId);
        for (qint64 index = 1; index < layout.size(); ++index) {
            if (!appendAtBound(value, layout, index, &args))
                appendLike(layout, index, &args, 0);
        }
        QByteArray payload(2, Qt::Uninitialized);
        payload[0] = char(quint16(value) & 0xff);
        payload[1] = char(quint16(value) >> 8);
        return payload + args.bytes();
    }

private:
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    qint64 anyInt64()
    {
        static const qint64 extremes[] = {0,
                                          -1,
                                          1,
                                          std::numeric_limits<qint64>::min(),
                                          std::numeric_limits<qint64>::max(),
                                          std::numeric_limits<qint32>::max(),
                                          std::numeric_limits<qint32>::min()};
        const int draw = int(m_random.bounded(100));
        if (draw < 60 && !m_existingIds.isEmpty())
            return m_existingIds.at(m_random.bounded(int(m_existingIds.size())));
        if (draw < 75)
            return 1000000000 + qint64(m_random.bounded(1000000)); // no such row
        if (draw < 90)
            return extremes[m_random.bounded(int(std::size(extremes)))];
        return qint64(m_random.generate64());
    }

    template<typename Int>
    Int anyInt()
    {
        const int draw = int(m_random.bounded(100));
        if (draw < 20)
            return std::numeric_limits<Int>::min();
        if (draw < 40)
            return std::numeric_limits<Int>::max();
        if (draw < 50)
            return Int(-1);
        if (draw < 80)
            return Int(m_random.bounded(8));
        return Int(m_random.generate());
    }

    int length(int small, int huge)
    {
        const int draw = int(m_random.bounded(100));
        if (draw < 25)
            return 0;
        if (draw < 95)
            return int(m_random.bounded(small + 1));
        return huge;
    }

    QString anyString()
    {
        static const QString pieces[] = {QStringLiteral("a"),    QStringLiteral("Zz"),   QStringLiteral(" "),
                                         QStringLiteral("é"),    QStringLiteral("\u4e2d"), QStringLiteral("%"),
                                         QStringLiteral("/../"), QStringLiteral("'\""), QStringLiteral("@x.org"),
                                         QStringLiteral("\n"),   QStringLiteral("0")};
        const int count = length(12, 70000);
        QString text;
        for (int i = 0; i < count; ++i)
            text += pieces[m_random.bounded(int(std::size(pieces)))];
        return text;
    }

    QByteArray anyBytes()
    {
        // Empty reads as the null value where a blob holds one.
        if (chance(40))
            return QByteArray();
        if (chance(50)) {
            // A small record of random items, as entity blobs are.
            ArgList record;
            const int count = int(m_random.bounded(6));
            for (int i = 0; i < count; ++i) {
                switch (m_random.bounded(4)) {
                case 0:
                    record.appendInt64(anyInt64());
                    break;
                case 1:
                    record.appendString(anyString());
                    break;
                case 2:
                    record.appendInt8(anyInt<qint8>());
                    break;
                default:
                    record.appendBool(chance(50));
                    break;
                }
            }
            return record.bytes();
        }
        QByteArray bytes(qMax(1, length(40, 300000)), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(m_random.generate());
        return bytes;
    }

    template<typename Int, typename Make>
    QList<Int> anyList(Make make)
    {
        QList<Int> list;
        const int count = length(8, 20000);
        list.reserve(count);
        for (int i = 0; i < count; ++i)
            list.append(make());
        return list;
    }

    // At times a text, blob or list of the request at its largest accepted
    // size, or one more: false, appending nothing, otherwise.
    bool appendAtBound(qint16 type, const ArgList &layout, qint64 index, ArgList *args)
    {
        const ArgType kind = layout.typeAt(index);
        const qint64 bound = RequestFieldBounds::limit(client_server_protocol::NetworkMessageType::fromInt(type), index, kind);
        // Bounds past the inflate cap are another check's.
        if (bound < 0 || bound >= 64 * 1024 * 1024 || !chance(6))
            return false;
        const qint64 count = chance(80) ? bound : bound + 1;
        switch (kind.value()) {
        case ArgType::String:
            args->appendString(QString(count, QLatin1Char('m')));
            return true;
        case ArgType::ByteArray: {
            QByteArray bytes(count, 'r');
            for (qint64 i = 0; i < count; i += 4096)
                bytes[i] = char(m_random.generate());
            args->appendByteArray(bytes);
            return true;
        }
        case ArgType::Int64List:
            args->appendInt64List(anyListOf<qint64>(count, [this] { return anyInt64(); }));
            return true;
        case ArgType::Int16List:
            args->appendInt16List(anyListOf<qint16>(count, [this] { return anyInt<qint16>(); }));
            return true;
        default:
            return false;
        }
    }

    template<typename Int, typename Make>
    QList<Int> anyListOf(qint64 count, Make make)
    {
        QList<Int> list;
        list.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            list.append(make());
        return list;
    }

    // Appends an argument of the type that the layout has at index.
    void appendLike(const ArgList &layout, qint64 index, ArgList *args, int depth)
    {
        switch (layout.typeAt(index).value()) {
        case ArgType::Bool:
            args->appendBool(chance(50));
            break;
        case ArgType::Int8:
            args->appendInt8(anyInt<qint8>());
            break;
        case ArgType::Int16:
            args->appendInt16(anyInt<qint16>());
            break;
        case ArgType::UInt16:
            args->appendUInt16(anyInt<quint16>());
            break;
        case ArgType::Int32:
            args->appendInt32(anyInt<qint32>());
            break;
        case ArgType::UInt32:
            args->appendUInt32(anyInt<quint32>());
            break;
        case ArgType::Int64:
            args->appendInt64(anyInt64());
            break;
        case ArgType::Double: {
            static const double values[] = {0.0, -1.0, 1e308, -1e308, std::numeric_limits<double>::quiet_NaN(),
                                            std::numeric_limits<double>::infinity(), 0.5};
            args->appendDouble(values[m_random.bounded(int(std::size(values)))]);
            break;
        }
        case ArgType::Int8List:
            args->appendInt8List(anyList<qint8>([this] { return anyInt<qint8>(); }));
            break;
        case ArgType::Int16List:
            args->appendInt16List(anyList<qint16>([this] { return anyInt<qint16>(); }));
            break;
        case ArgType::Int64List:
            args->appendInt64List(anyList<qint64>([this] { return anyInt64(); }));
            break;
        case ArgType::ByteArray:
            args->appendByteArray(anyBytes());
            break;
        case ArgType::String:
            args->appendString(anyString());
            break;
        case ArgType::StringList: {
            QStringList list;
            const int count = length(6, 2000);
            for (int i = 0; i < count; ++i)
                list.append(anyString().left(64));
            args->appendStringList(list);
            break;
        }
        case ArgType::Size:
            args->appendSize(QSize(anyInt<qint32>(), anyInt<qint32>()));
            break;
        case ArgType::ArgList: {
            ArgList inner;
            ArgList nested;
            layout.getArgList(index, &inner);
            if (depth < 4) {
                for (qint64 i = 0; i < inner.size(); ++i)
                    appendLike(inner, i, &nested, depth + 1);
            }
            args->appendArgList(nested);
            break;
        }
        default:
            // A type no request uses; its layout's own bytes would need a writer.
            qFatal("RandomRequestMaker: no writer for argument type %d", int(layout.typeAt(index).value()));
        }
    }

    QRandomGenerator m_random;
    QList<std::pair<qint16, ArgList>> m_templates;
    QList<qint64> m_existingIds;
};

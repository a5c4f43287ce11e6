#pragma once

// What a message class's source file needs: typed reading and writing of
// its arguments in wire order, the "Wrong args:" text with secrets masked,
// and CORVAN_MESSAGE_CLASS, which registers the class with the factory,
// clone and createErrorResponse. See PATTERN.md.

#include "MessageClass.h"
#include "MessageTypeTable.h"

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "ArgList.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <concepts>
#include <string_view>
#include <type_traits>

namespace client_server_protocol_impl {

using client_server_protocol::Request;
using client_server_protocol::ResponseError;

// The wire form of one C++ field type: how it is read from and appended to
// an ArgList. A type has exactly one wire form; a field whose wire form
// differs (ids packed into a ByteArray, a record's bytes) is converted by
// its class before writing and after reading.
template<typename T>
struct ArgCodec;

#define CORVAN_ARG_CODEC(Type, Getter, Appender)                                                      \
    template<>                                                                                       \
    struct ArgCodec<Type>                                                                            \
    {                                                                                                \
        static bool get(const ArgList &args, qint64 index, Type *value) { return args.Getter(index, value); } \
        static void append(ArgList &args, const Type &value) { args.Appender(value); }               \
    };

CORVAN_ARG_CODEC(bool, getBool, appendBool)
CORVAN_ARG_CODEC(qint8, getInt8, appendInt8)
CORVAN_ARG_CODEC(qint16, getInt16, appendInt16)
CORVAN_ARG_CODEC(quint16, getUInt16, appendUInt16)
CORVAN_ARG_CODEC(qint32, getInt32, appendInt32)
CORVAN_ARG_CODEC(quint32, getUInt32, appendUInt32)
CORVAN_ARG_CODEC(qint64, getInt64, appendInt64)
CORVAN_ARG_CODEC(double, getDouble, appendDouble)
CORVAN_ARG_CODEC(QString, getString, appendString)
CORVAN_ARG_CODEC(QStringList, getStringList, appendStringList)
CORVAN_ARG_CODEC(QByteArray, getByteArray, appendByteArray)
CORVAN_ARG_CODEC(QList<qint8>, getInt8List, appendInt8List)
CORVAN_ARG_CODEC(QList<qint16>, getInt16List, appendInt16List)
CORVAN_ARG_CODEC(QList<qint64>, getInt64List, appendInt64List)
CORVAN_ARG_CODEC(QSize, getSize, appendSize)

#undef CORVAN_ARG_CODEC

// The error part of a response: a ByteArray; bytes that are no error are
// logged by ResponseError and read as NoError, so they never fail a read.
template<>
struct ArgCodec<ResponseError>
{
    static bool get(const ArgList &args, qint64 index, ResponseError *value)
    {
        QByteArray bytes;
        if (!args.getByteArray(index, &bytes))
            return false;
        *value = ResponseError::fromByteArray(bytes);
        return true;
    }
    static void append(ArgList &args, const ResponseError &value) { args.appendByteArray(value.toByteArray()); }
};

// An enumeration class (nested Value, fromInt, value()) travels as its
// integer of the Value's width; fromInt logs an unknown number and maps it
// to the class's fallback, which does not fail the read.
template<typename T>
concept EnumerationClass = requires(const T &value) {
    typename T::Value;
    { T::fromInt(0) } -> std::same_as<T>;
    value.value();
};

template<EnumerationClass T>
struct ArgCodec<T>
{
    using Integer = std::underlying_type_t<typename T::Value>;
    static bool get(const ArgList &args, qint64 index, T *value)
    {
        Integer number = 0;
        if (!ArgCodec<Integer>::get(args, index, &number))
            return false;
        *value = T::fromInt(number);
        return true;
    }
    static void append(ArgList &args, const T &value) { ArgCodec<Integer>::append(args, Integer(value.value())); }
};

// A record that checks its own bytes (the permission sets) travels as a
// ByteArray of those bytes; bytes that are no record fail the read. The
// record is preset to its default, so empty bytes give the default record.
template<typename T>
concept CheckedByteRecord = requires(const QByteArray &bytes, T *target, const T &value) {
    { T::fromByteArray(bytes, target) } -> std::same_as<bool>;
    { value.toByteArray() } -> std::same_as<QByteArray>;
};

template<CheckedByteRecord T>
struct ArgCodec<T>
{
    static bool get(const ArgList &args, qint64 index, T *value)
    {
        QByteArray bytes;
        T record;
        if (!args.getByteArray(index, &bytes) || !T::fromByteArray(bytes, &record))
            return false;
        *value = record;
        return true;
    }
    static void append(ArgList &args, const T &value) { args.appendByteArray(value.toByteArray()); }
};

// A record that reads any bytes (TelemetrySnapshot, the option records:
// unreadable bytes give the default or null record, logged by the record)
// travels as a ByteArray of its bytes; only a missing or mistyped argument
// fails the read.
template<typename T>
concept LenientByteRecord = requires(const QByteArray &bytes, const T &value) {
    { T::fromByteArray(bytes) } -> std::same_as<T>;
    { value.toByteArray() } -> std::same_as<QByteArray>;
};

template<LenientByteRecord T>
struct ArgCodec<T>
{
    static bool get(const ArgList &args, qint64 index, T *value)
    {
        QByteArray bytes;
        if (!args.getByteArray(index, &bytes))
            return false;
        *value = T::fromByteArray(bytes);
        return true;
    }
    static void append(ArgList &args, const T &value) { args.appendByteArray(value.toByteArray()); }
};

// Reads a message's arguments front to back. The first missing or
// mistyped item is an error that sticks: every later read gives its
// default, and the decoder tests hasError() once after its last read.
class MessageArgReader
{
public:
    explicit MessageArgReader(const ArgList &args) : m_args(args) {}

    template<typename T>
    T read()
    {
        T value = defaultValue<T>();
        if (!m_hasError && ArgCodec<T>::get(m_args, m_nextIndex, &value))
            ++m_nextIndex;
        else
            m_hasError = true;
        return value;
    }

    // An optional trailing argument: read when one follows, else fallback.
    template<typename T>
    T readOptional(T fallback)
    {
        return hasNext() ? read<T>() : fallback;
    }

    bool hasNext() const { return !m_hasError && m_nextIndex < m_args.size(); }
    bool hasError() const { return m_hasError; }

private:
    template<typename T>
    static T defaultValue()
    {
        // Not fromInt(0): 0 is outside some enumerations and would be logged.
        if constexpr (EnumerationClass<T>)
            return T(typename T::Value(0));
        else
            return T();
    }

    const ArgList &m_args;
    qint64 m_nextIndex = 0;
    bool m_hasError = false;
};

// The argument list of a message: each value appended in order with its
// wire form.
template<typename... Fields>
ArgList messageArgs(const Fields &...fields)
{
    ArgList args;
    (ArgCodec<Fields>::append(args, fields), ...);
    return args;
}

// ArgList::toString with the items at secretIndexes (passwords, session
// ids, keys, codes, records holding them) shown as "***(length)".
QString maskedArgsText(const ArgList &args, const QList<qint64> &secretIndexes);

// Compile-time checks of one message class against its row of the list.
template<typename Message>
constexpr bool messageClassKindMatchesName(std::string_view name)
{
    const bool isRequest = std::is_base_of_v<Request, Message>;
    const bool isResponse = std::is_base_of_v<client_server_protocol::Response, Message>;
    if (name.ends_with("Request"))
        return isRequest && !isResponse;
    if (name.ends_with("Response"))
        return isResponse && !isRequest;
    return !isRequest && !isResponse && std::is_base_of_v<NetworkMessage, Message>;
}

template<typename Message>
NetworkMessage *MessageClass<Message>::decode(const ArgList &args)
{
    const Message message = Message::fromArgs(args);
    if (message.isNull()) {
        qCritical() << "Cannot create" << qUtf8Printable(message.type().name()) << "from QByteArray";
        return nullptr;
    }
    return new Message(message);
}

template<typename Message>
NetworkMessage *MessageClass<Message>::clone(const NetworkMessage &message)
{
    return new Message(static_cast<const Message &>(message));
}

template<typename Message>
NetworkMessage *MessageClass<Message>::createNull()
{
    return new Message();
}

template<typename Message>
client_server_protocol::Response *MessageClass<Message>::errorReply(qint32 requestId, const ResponseError &error)
{
    if constexpr (std::is_constructible_v<Message, qint32, const ResponseError &>)
        return new Message(requestId, error);
    else
        return nullptr;
}

} // namespace client_server_protocol_impl

// Registers a message class; written once per class at the end of its
// source file, outside the namespace: CORVAN_MESSAGE_CLASS(LogoutRequest);
#define CORVAN_MESSAGE_CLASS(Class)                                                                          \
    static_assert(client_server_protocol_impl::messageTypeIsPresent(client_server_protocol::NetworkMessageType::Class), \
                  "mark " #Class " Present in NetworkMessageTypeList.h");                                    \
    static_assert(client_server_protocol_impl::messageClassKindMatchesName<client_server_protocol::Class>(#Class), \
                  #Class " must derive from the base its name says: Request, Response or NetworkMessage");   \
    static_assert(std::is_same_v<decltype(client_server_protocol::Class::fromArgs(std::declval<const ArgList &>())), \
                                 client_server_protocol::Class>,                                             \
                  #Class "::fromArgs must return " #Class " by value");                                      \
    static_assert(!client_server_protocol_impl::messageTypeIsErrorReply(client_server_protocol::NetworkMessageType::Class) \
                      || std::is_constructible_v<client_server_protocol::Class, qint32,                      \
                                                 const client_server_protocol::ResponseError &>,             \
                  #Class " answers refused requests: it needs the constructor (requestId, ResponseError)"); \
    template struct client_server_protocol_impl::MessageClass<client_server_protocol::Class>

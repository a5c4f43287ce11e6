#include "client_server_protocol/TextMessagesRequest.h"

#include "MessageCodec.h"

#include <QtEndian>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

constexpr qsizetype TextMessagesRequestIdSize = 8;

} // namespace

TextMessagesRequest::TextMessagesRequest(qint32 requestId, const FlatSet<qint64> &textMessageIds)
    : Request(NetworkMessageType::TextMessagesRequest, requestId)
    , m_textMessageIds(textMessageIds)
{
}

TextMessagesRequest TextMessagesRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto packedIds = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessagesRequest();
    }
    // The ids are packed 8 little-endian bytes each; a cut last id is ignored.
    QList<qint64> ids;
    ids.reserve(packedIds.size() / TextMessagesRequestIdSize);
    for (qsizetype at = 0; at + TextMessagesRequestIdSize <= packedIds.size(); at += TextMessagesRequestIdSize)
        ids.append(qFromLittleEndian<qint64>(packedIds.constData() + at));
    return TextMessagesRequest(requestId, FlatSet<qint64>(ids));
}

ArgList TextMessagesRequest::toArgs() const
{
    const QList<qint64> &ids = m_textMessageIds.list();
    QByteArray packedIds(ids.size() * TextMessagesRequestIdSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < ids.size(); ++i)
        qToLittleEndian<qint64>(ids.at(i), packedIds.data() + i * TextMessagesRequestIdSize);
    return messageArgs(requestId(), packedIds);
}

QString TextMessagesRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessageIds.size()"), QString::number(m_textMessageIds.list().size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessagesRequest);

// The members of the room sync messages, instantiated for text messages and
// attachments, and their registration; the shape is RoomSyncFamily.h.
#include "client_server_protocol/AttachmentIdToLastModifiedRequest.h"
#include "client_server_protocol/AttachmentIdToLastModifiedResponse.h"
#include "client_server_protocol/AttachmentPagesRequest.h"
#include "client_server_protocol/AttachmentPagesResponse.h"
#include "client_server_protocol/AttachmentSummaryChecksumsRequest.h"
#include "client_server_protocol/AttachmentSummaryChecksumsResponse.h"
#include "client_server_protocol/TextMessageIdToLastModifiedRequest.h"
#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"
#include "client_server_protocol/TextMessagePagesRequest.h"
#include "client_server_protocol/TextMessagePagesResponse.h"
#include "client_server_protocol/TextMessageSummaryChecksumsRequest.h"
#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Used when a request's argument list does not have the exact length that includes a page size.
constexpr qint32 RoomSyncDefaultPerPage = 10;

// The start of a page size request's debug text: with "isNull()" where the
// kind prints it so, else the common one.
template<typename Kind>
ToStringBuilder roomSyncPageSizeTextBuilder(const Request &request, ToStringBuilder common)
{
    // The choice is made at compile time for each kind. The caller has already built the common
    // start, because debugTextBuilder() is protected and out of reach for this free function.
    if constexpr (!Kind::PageSizeRequestPrintsIsNull) {
        return common;
    } else {
        // Starts anew instead of extending the common text, which already holds the null mark
        // under its other label.
        ToStringBuilder builder(request.type().name());
        builder.addBool(QStringLiteral("isNull()"), request.isNull());
        builder.add(QStringLiteral("requestId()"), QString::number(request.requestId()));
        return builder;
    }
}

} // namespace

template<typename Derived, typename Kind>
Derived RoomSyncChecksumsRequest<Derived, Kind>::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // The count must match exactly: [7, 25] gives a page size of 25, while [7] gives 10. With
    // three arguments the second is not read as a page size either, and the result is again 10.
    const auto perPage = args.size() == 2 ? in.read<qint32>() : RoomSyncDefaultPerPage;
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return Derived();
    }
    return Derived(requestId, perPage);
}

template<typename Derived, typename Kind>
ArgList RoomSyncChecksumsRequest<Derived, Kind>::toArgs() const
{
    // The page size is written even when it equals the default, so a list made here takes the
    // two-argument path in fromArgs().
    return messageArgs(requestId(), m_perPage);
}

template<typename Derived, typename Kind>
QString RoomSyncChecksumsRequest<Derived, Kind>::toString() const
{
    ToStringBuilder builder = roomSyncPageSizeTextBuilder<Kind>(*this, debugTextBuilder());
    builder.add(QLatin1String(Kind::PerPageLabel), QString::number(m_perPage));
    return builder.toString();
}

template<typename Derived, typename Kind>
Derived RoomSyncChecksumsResponse<Derived, Kind>::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto mapBytes = in.read<QByteArray>();
    QMap<qint64, QByteArray> roomIdToChecksumMap;
    // Decoding has two layers: the outer arguments, then the map packed inside the byte array. The
    // order of the test matters, as the inner bytes are parsed only once the outer reads have
    // succeeded. If either layer fails, the local map is discarded and a null response returned.
    if (in.hasError() || !NetworkMessageUtil::fromByteArray(mapBytes, &roomIdToChecksumMap)) {
        qCritical() << "Wrong args:" << args.toString();
        return Derived();
    }
    return Derived(requestId, roomIdToChecksumMap);
}

template<typename Derived, typename Kind>
ArgList RoomSyncChecksumsResponse<Derived, Kind>::toArgs() const
{
    // The whole map becomes one byte array, so the outer list has two arguments however many rooms
    // there are.
    return messageArgs(requestId(), NetworkMessageUtil::toByteArray(m_roomIdToChecksumMap));
}

template<typename Derived, typename Kind>
QString RoomSyncChecksumsResponse<Derived, Kind>::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomIdToChecksumMap"), NetworkMessageUtil::checksumsText(m_roomIdToChecksumMap));
    return builder.toString();
}

template<typename Derived, typename Kind>
Derived RoomSyncPagesRequest<Derived, Kind>::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    // The room id comes before the page size, so the full form has three arguments here and not
    // two: [7, 42, 25] asks for room 42 with 25 per page, and [7, 42] falls back to 10.
    const auto perPage = args.size() == 3 ? in.read<qint32>() : RoomSyncDefaultPerPage;
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return Derived();
    }
    return Derived(requestId, roomId, perPage);
}

template<typename Derived, typename Kind>
ArgList RoomSyncPagesRequest<Derived, Kind>::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_perPage);
}

template<typename Derived, typename Kind>
QString RoomSyncPagesRequest<Derived, Kind>::toString() const
{
    // Shares its start with the checksums request, so a change in the helper alters the debug text
    // of both.
    ToStringBuilder builder = roomSyncPageSizeTextBuilder<Kind>(*this, debugTextBuilder());
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QLatin1String(Kind::PerPageLabel), QString::number(m_perPage));
    return builder.toString();
}

template<typename Derived, typename Kind>
Derived RoomSyncPagesResponse<Derived, Kind>::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto pageBytes = in.read<QByteArray>();
    EntityPageList pages;
    // As with the checksums, the page list is parsed only after the outer reads succeeded, and a
    // failure in either layer gives a null response with request id 0 and not the id that was
    // read.
    if (in.hasError() || !NetworkMessageUtil::fromByteArray(pageBytes, &pages)) {
        qCritical() << "Wrong args:" << args.toString();
        return Derived();
    }
    return Derived(requestId, roomId, pages);
}

template<typename Derived, typename Kind>
ArgList RoomSyncPagesResponse<Derived, Kind>::toArgs() const
{
    return messageArgs(requestId(), m_roomId, NetworkMessageUtil::toByteArray(m_pages));
}

template<typename Derived, typename Kind>
QString RoomSyncPagesResponse<Derived, Kind>::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    // The label comes from the kind, so one body prints text message pages and attachment pages
    // each under their own name.
    builder.add(QLatin1String(Kind::PagesLabel), m_pages.toString());
    return builder.toString();
}

template<typename Derived, typename Kind>
Derived RoomSyncIdToLastModifiedRequest<Derived, Kind>::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    // The range travels as two plain Int64 values: [7, 42, 100, 199] asks for ids 100 to 199 of
    // room 42. Three Int64 values follow one another, so a wrong order here would cause no read
    // error and must be checked by eye against toArgs().
    const auto firstId = in.read<qint64>();
    const auto lastId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return Derived();
    }
    return Derived(requestId, roomId, EntityIdRange(firstId, lastId));
}

template<typename Derived, typename Kind>
ArgList RoomSyncIdToLastModifiedRequest<Derived, Kind>::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_idRange.firstEntityId(), m_idRange.lastEntityId());
}

template<typename Derived, typename Kind>
QString RoomSyncIdToLastModifiedRequest<Derived, Kind>::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QLatin1String(Kind::IdRangeLabel), m_idRange.toString());
    return builder.toString();
}

template<typename Derived, typename Kind>
Derived RoomSyncIdToLastModifiedResponse<Derived, Kind>::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    // The range is sent along with the pairs because the map alone cannot tell which ids it
    // covers, least of all when it is empty.
    const auto firstId = in.read<qint64>();
    const auto lastId = in.read<qint64>();
    const auto mapBytes = in.read<QByteArray>();
    EntityIdToLastModifiedMap idToLastModifiedMap;
    // The map bytes are the fifth argument and have their own format, so a list whose outer
    // arguments are all readable can still be refused here.
    if (in.hasError() || !NetworkMessageUtil::fromByteArray(mapBytes, &idToLastModifiedMap)) {
        qCritical() << "Wrong args:" << args.toString();
        return Derived();
    }
    return Derived(requestId, roomId, EntityIdRange(firstId, lastId), idToLastModifiedMap);
}

template<typename Derived, typename Kind>
ArgList RoomSyncIdToLastModifiedResponse<Derived, Kind>::toArgs() const
{
    // Five arguments, in the order in which fromArgs() reads them. The range is split into its two
    // ends, and only the map is packed into bytes.
    return messageArgs(requestId(), m_roomId, m_requestedIdRange.firstEntityId(), m_requestedIdRange.lastEntityId(),
                       NetworkMessageUtil::toByteArray(m_idToLastModifiedMap));
}

template<typename Derived, typename Kind>
QString RoomSyncIdToLastModifiedResponse<Derived, Kind>::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QLatin1String(Kind::RequestedIdRangeLabel), m_requestedIdRange.toString());
    builder.add(QLatin1String(Kind::IdToLastModifiedMapLabel), m_idToLastModifiedMap.toString());
    return builder.toString();
}

// The member bodies above exist only in this source file, so other sources can link just to the
// instantiations named here. These lines must stay below the definitions, because an explicit
// instantiation covers only members already defined at that point.
template class RoomSyncChecksumsRequest<TextMessageSummaryChecksumsRequest, TextMessageSyncKind>;
template class RoomSyncChecksumsResponse<TextMessageSummaryChecksumsResponse, TextMessageSyncKind>;
template class RoomSyncPagesRequest<TextMessagePagesRequest, TextMessageSyncKind>;
template class RoomSyncPagesResponse<TextMessagePagesResponse, TextMessageSyncKind>;
template class RoomSyncIdToLastModifiedRequest<TextMessageIdToLastModifiedRequest, TextMessageSyncKind>;
template class RoomSyncIdToLastModifiedResponse<TextMessageIdToLastModifiedResponse, TextMessageSyncKind>;
// The same six shapes for attachments. The kind must match the message class, since it supplies
// the labels and the form of the debug text.
template class RoomSyncChecksumsRequest<AttachmentSummaryChecksumsRequest, AttachmentSyncKind>;
template class RoomSyncChecksumsResponse<AttachmentSummaryChecksumsResponse, AttachmentSyncKind>;
template class RoomSyncPagesRequest<AttachmentPagesRequest, AttachmentSyncKind>;
template class RoomSyncPagesResponse<AttachmentPagesResponse, AttachmentSyncKind>;
template class RoomSyncIdToLastModifiedRequest<AttachmentIdToLastModifiedRequest, AttachmentSyncKind>;
template class RoomSyncIdToLastModifiedResponse<AttachmentIdToLastModifiedResponse, AttachmentSyncKind>;

} // namespace client_server_protocol

// Registration names the concrete classes, not the templates. A new sync message therefore needs a
// line here as well as an instantiation above.
CORVAN_MESSAGE_CLASS(TextMessageSummaryChecksumsRequest);
CORVAN_MESSAGE_CLASS(TextMessageSummaryChecksumsResponse);
CORVAN_MESSAGE_CLASS(TextMessagePagesRequest);
CORVAN_MESSAGE_CLASS(TextMessagePagesResponse);
CORVAN_MESSAGE_CLASS(TextMessageIdToLastModifiedRequest);
CORVAN_MESSAGE_CLASS(TextMessageIdToLastModifiedResponse);
CORVAN_MESSAGE_CLASS(AttachmentSummaryChecksumsRequest);
CORVAN_MESSAGE_CLASS(AttachmentSummaryChecksumsResponse);
CORVAN_MESSAGE_CLASS(AttachmentPagesRequest);
CORVAN_MESSAGE_CLASS(AttachmentPagesResponse);
CORVAN_MESSAGE_CLASS(AttachmentIdToLastModifiedRequest);
CORVAN_MESSAGE_CLASS(AttachmentIdToLastModifiedResponse);

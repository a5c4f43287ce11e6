#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "EntityPageList.h"

#include <QByteArray>
#include <QMap>

namespace client_server_protocol {

// How a client brings its copy of the text messages or the attachments of
// its rooms into step: a checksum per room over the room's pages of ids and
// last-modified times, the checksummed pages of one room, then the ids and
// times of one page's range; the records themselves come by each kind's own
// request. Both kinds ask and answer alike; the responses carry no error. A
// kind names the labels of its debug texts and the six type values. The
// members are defined, and instantiated for both kinds, in RoomSyncFamily.cpp.

struct TextMessageSyncKind
{
    static constexpr const char *PerPageLabel = "m_textMessagesPerPage";
    static constexpr const char *PagesLabel = "m_textMessagePages";
    static constexpr const char *IdRangeLabel = "m_textMessageIdRange.toString()";
    static constexpr const char *RequestedIdRangeLabel = "m_requestedTextMessageIdRange.toString()";
    static constexpr const char *IdToLastModifiedMapLabel = "m_textMessageIdToLastModifiedMap.toString()";
    // Its page size requests print their null flag as "isNull()", which
    // never collapses: a null request prints its fields too.
    static constexpr bool PageSizeRequestPrintsIsNull = true;
    static constexpr NetworkMessageType::Value ChecksumsRequestType = NetworkMessageType::TextMessageSummaryChecksumsRequest;
    static constexpr NetworkMessageType::Value ChecksumsResponseType =
        NetworkMessageType::TextMessageSummaryChecksumsResponse;
    static constexpr NetworkMessageType::Value PagesRequestType = NetworkMessageType::TextMessagePagesRequest;
    static constexpr NetworkMessageType::Value PagesResponseType = NetworkMessageType::TextMessagePagesResponse;
    static constexpr NetworkMessageType::Value IdToLastModifiedRequestType =
        NetworkMessageType::TextMessageIdToLastModifiedRequest;
    static constexpr NetworkMessageType::Value IdToLastModifiedResponseType =
        NetworkMessageType::TextMessageIdToLastModifiedResponse;
};

struct AttachmentSyncKind
{
    static constexpr const char *PerPageLabel = "m_attachmentsPerPage";
    static constexpr const char *PagesLabel = "m_attachmentPages.toString()";
    static constexpr const char *IdRangeLabel = "m_attachmentIdRange.toString()";
    static constexpr const char *RequestedIdRangeLabel = "m_requestedAttachmentIdRange.toString()";
    static constexpr const char *IdToLastModifiedMapLabel = "m_attachmentIdToLastModifiedMap.toString()";
    static constexpr bool PageSizeRequestPrintsIsNull = false;
    static constexpr NetworkMessageType::Value ChecksumsRequestType = NetworkMessageType::AttachmentSummaryChecksumsRequest;
    static constexpr NetworkMessageType::Value ChecksumsResponseType =
        NetworkMessageType::AttachmentSummaryChecksumsResponse;
    static constexpr NetworkMessageType::Value PagesRequestType = NetworkMessageType::AttachmentPagesRequest;
    static constexpr NetworkMessageType::Value PagesResponseType = NetworkMessageType::AttachmentPagesResponse;
    static constexpr NetworkMessageType::Value IdToLastModifiedRequestType =
        NetworkMessageType::AttachmentIdToLastModifiedRequest;
    static constexpr NetworkMessageType::Value IdToLastModifiedResponseType =
        NetworkMessageType::AttachmentIdToLastModifiedResponse;
};

// One checksum per room of the requester, over pages of the given size.
// Only clients build it; the server decodes it.
template<typename Derived, typename Kind>
class RoomSyncChecksumsRequest : public Request
{
public:
    RoomSyncChecksumsRequest() : Request(Kind::ChecksumsRequestType) {}

    // The page size is read only from a list of exactly two arguments,
    // else it is 10.
    static Derived fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint32 perPage() const { return m_perPage; }

private:
    // Reached by fromArgs alone, also through the classes' inherited
    // constructors.
    RoomSyncChecksumsRequest(qint32 requestId, qint32 perPage)
        : Request(Kind::ChecksumsRequestType, requestId)
        , m_perPage(perPage)
    {
    }

    qint32 m_perPage = 0;
};

// The checksum of each room of the requester.
template<typename Derived, typename Kind>
class RoomSyncChecksumsResponse : public Response
{
public:
    RoomSyncChecksumsResponse() : Response(Kind::ChecksumsResponseType) {}
    RoomSyncChecksumsResponse(qint32 requestId, const QMap<qint64, QByteArray> &roomIdToChecksumMap)
        : Response(Kind::ChecksumsResponseType, requestId, ResponseError())
        , m_roomIdToChecksumMap(roomIdToChecksumMap)
    {
    }

    static Derived fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QMap<qint64, QByteArray> &roomIdToChecksumMap() const { return m_roomIdToChecksumMap; }

private:
    QMap<qint64, QByteArray> m_roomIdToChecksumMap;
};

// A room's list cut into checksummed pages of the given size. Only clients
// build it; the server decodes it.
template<typename Derived, typename Kind>
class RoomSyncPagesRequest : public Request
{
public:
    RoomSyncPagesRequest() : Request(Kind::PagesRequestType) {}

    // The page size is read only from a list of exactly three arguments,
    // else it is 10.
    static Derived fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint32 perPage() const { return m_perPage; }

private:
    RoomSyncPagesRequest(qint32 requestId, qint64 roomId, qint32 perPage)
        : Request(Kind::PagesRequestType, requestId)
        , m_roomId(roomId)
        , m_perPage(perPage)
    {
    }

    qint64 m_roomId = 0;
    qint32 m_perPage = 0;
};

// A room's list as checksummed pages.
template<typename Derived, typename Kind>
class RoomSyncPagesResponse : public Response
{
public:
    RoomSyncPagesResponse() : Response(Kind::PagesResponseType) {}
    RoomSyncPagesResponse(qint32 requestId, qint64 roomId, const EntityPageList &pages)
        : Response(Kind::PagesResponseType, requestId, ResponseError())
        , m_roomId(roomId)
        , m_pages(pages)
    {
    }

    static Derived fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const EntityPageList &pages() const { return m_pages; }

private:
    qint64 m_roomId = 0;
    EntityPageList m_pages;
};

// The last-modified time of each entry of a room in a range of ids, which
// travels as its two ends. Only clients build it; the server decodes it.
template<typename Derived, typename Kind>
class RoomSyncIdToLastModifiedRequest : public Request
{
public:
    RoomSyncIdToLastModifiedRequest() : Request(Kind::IdToLastModifiedRequestType) {}

    // Ends in the wrong order are kept: such a range holds nothing.
    static Derived fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange &idRange() const { return m_idRange; }

private:
    RoomSyncIdToLastModifiedRequest(qint32 requestId, qint64 roomId, const EntityIdRange &idRange)
        : Request(Kind::IdToLastModifiedRequestType, requestId)
        , m_roomId(roomId)
        , m_idRange(idRange)
    {
    }

    qint64 m_roomId = 0;
    EntityIdRange m_idRange;
};

// Each entry of a room in the requested range with its last-modified time.
// The range's null flag does not travel: a null range reads back as 0..0.
template<typename Derived, typename Kind>
class RoomSyncIdToLastModifiedResponse : public Response
{
public:
    RoomSyncIdToLastModifiedResponse() : Response(Kind::IdToLastModifiedResponseType) {}
    RoomSyncIdToLastModifiedResponse(qint32 requestId, qint64 roomId, const EntityIdRange &requestedIdRange,
                                     const EntityIdToLastModifiedMap &idToLastModifiedMap)
        : Response(Kind::IdToLastModifiedResponseType, requestId, ResponseError())
        , m_roomId(roomId)
        , m_requestedIdRange(requestedIdRange)
        , m_idToLastModifiedMap(idToLastModifiedMap)
    {
    }

    static Derived fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange &requestedIdRange() const { return m_requestedIdRange; }
    const EntityIdToLastModifiedMap &idToLastModifiedMap() const { return m_idToLastModifiedMap; }

private:
    qint64 m_roomId = 0;
    EntityIdRange m_requestedIdRange;
    EntityIdToLastModifiedMap m_idToLastModifiedMap;
};

} // namespace client_server_protocol

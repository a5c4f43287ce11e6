#include "AttachmentDownloadGuard.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "NetworkMessageProcessor.h"
#include "Permission.h"
#include "UserAuthenticator.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"
#include "client_server_protocol/AttachmentsRequest.h"

#include <QDebug>

namespace http_request_processor_impl {

AttachmentDownloadGuard::AttachmentDownloadGuard(qint64 attachmentId, qint64 userId, const QByteArray &userSessionId,
                                                 const QByteArray &webApiAccessTokenHash,
                                                 const QString &basicUserName, const QString &passwordHash,
                                                 NetworkMessageProcessor *processor)
    : QObject(processor)
    , m_attachmentId(attachmentId)
    , m_userId(userId)
    , m_webApiAccessTokenHash(webApiAccessTokenHash)
    , m_basicUserName(basicUserName)
    , m_passwordHash(passwordHash)
    , m_processor(processor)
{
    m_engineEvents =
        connect(processor->server()->engine(), &Engine::engineEvent, this, &AttachmentDownloadGuard::onEngineEvent);
    if (userSessionId.isEmpty())
        return;
    UserSession *session = processor->server()->userSessionPool()->userSessionByUserSessionId(userSessionId);
    if (!session || session->isEnding()) {
        withdraw("its session ended");
        return;
    }
    // From the moment it starts to end: a new name or password leaves the
    // session a second for its last answers, and a request with it is
    // refused already.
    connect(session, &UserSession::ending, this, [this] { withdraw("its session ended"); });
    connect(session, &QObject::destroyed, this, [this] { withdraw("its session ended"); });
    // A session's time-out runs between requests; one answer may take
    // longer than it.
    session->userSessionExpirer()->holdWhile(this);
}

void AttachmentDownloadGuard::endWith(QObject *file)
{
    connect(file, &QObject::destroyed, this, &QObject::deleteLater);
}

void AttachmentDownloadGuard::onEngineEvent(const EngineEvent &event)
{
    // Kinds that come often and take no right away: a busy server would
    // otherwise check every download at each message.
    switch (event.type().value()) {
    case EngineEventType::TextMessagesCreated:
    case EngineEventType::TextMessagesMarkedAsRead:
    case EngineEventType::AttachmentCreated:
    case EngineEventType::AttachmentUploadTaskCreated:
    case EngineEventType::AttachmentUploadTaskUpdated:
    case EngineEventType::AttachmentUploadTaskDeleted:
    case EngineEventType::AttachmentDownloadTaskCreated:
    case EngineEventType::AttachmentDownloadTaskUpdated:
    case EngineEventType::AttachmentDownloadTaskDeleted:
        return;
    default:
        break;
    }
    // The session is followed by its own end, above.
    const QString lapse = UserAuthenticator::lapseOf(m_processor->server(), m_userId, QByteArray(),
                                                     m_webApiAccessTokenHash, m_basicUserName, m_passwordHash);
    if (!lapse.isEmpty()) {
        withdraw(qPrintable(lapse));
        return;
    }
    // The check the download passed when it started.
    const client_server_protocol::AttachmentsRequest request(0, FlatSet<qint64>(QList<qint64>{m_attachmentId}));
    if (!m_processor->checkPermission(request, m_userId).isGranted())
        withdraw("its reader may no longer download the attachment");
}

void AttachmentDownloadGuard::withdraw(const char *reason)
{
    if (m_isWithdrawn->exchange(true))
        return;
    // Nothing can give it back.
    disconnect(m_engineEvents);
    qInfo().noquote() << "The download of attachment" << m_attachmentId << "by user" << m_userId << "ends:" << reason;
}

} // namespace http_request_processor_impl

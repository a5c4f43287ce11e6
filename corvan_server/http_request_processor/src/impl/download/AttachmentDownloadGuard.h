#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <memory>

class EngineEvent;
class NetworkMessageProcessor;

namespace http_request_processor_impl {

// Keeps a file download under way to what let it start: after every
// change of the engine the reader must still be an active user whom the
// permission check lets download the attachment, the session that
// authenticated the request, if one did, must not have started to end,
// the web-API access token that did, if one did, must still be the
// reader's, and the name and password that Basic credentials gave, if
// they did, must still be his.
// Otherwise the download is withdrawn, once, and its file reads no more.
// The download is the session's use: it keeps the session from expiring
// meanwhile. Lives in the main thread until its file goes.
class AttachmentDownloadGuard : public QObject
{
public:
    // An empty session id: the request named no session; an empty token
    // digest or password hash: no access token or Basic credentials
    // authenticated it.
    AttachmentDownloadGuard(qint64 attachmentId, qint64 userId, const QByteArray &userSessionId,
                            const QByteArray &webApiAccessTokenHash, const QString &basicUserName,
                            const QString &passwordHash, NetworkMessageProcessor *processor);

    std::shared_ptr<const std::atomic_bool> isWithdrawn() const { return m_isWithdrawn; }
    // Goes with the file, in whichever thread that ends.
    void endWith(QObject *file);

private:
    void onEngineEvent(const EngineEvent &event);
    void withdraw(const char *reason);

    const qint64 m_attachmentId;
    const qint64 m_userId;
    const QByteArray m_webApiAccessTokenHash;
    const QString m_basicUserName;
    const QString m_passwordHash;
    NetworkMessageProcessor *const m_processor;
    QMetaObject::Connection m_engineEvents;
    const std::shared_ptr<std::atomic_bool> m_isWithdrawn = std::make_shared<std::atomic_bool>(false);
};

} // namespace http_request_processor_impl

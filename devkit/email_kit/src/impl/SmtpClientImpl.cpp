/*
 * Sends queued mails one at a time over one SmtpSocket. send checks and queues a mail; once the
 * socket is Ready, startNextMail moves the first one into m_currentItem and gives it to a new
 * SmtpMailSender. When that sender ends, the result is emitted and the next mail starts. When the
 * socket leaves Ready, an unfinished mail returns to the head of the queue, and an error that is
 * not recoverable ends every waiting mail.
 */
#include "SmtpClientImpl.h"

#include "MailMessageQueueBackupper.h"
#include "SmtpMailSender.h"
#include "SmtpSocket.h"

#include <QDebug>
#include <QTimer>

namespace email_kit_impl {

SmtpClientImpl::SmtpClientImpl(const SmtpClientConfig &config, const QString &backupPath, QObject *parent)
    : SmtpClient(parent)
    , m_config(config)
    , m_backupPath(backupPath)
    , m_smtpSocket(new SmtpSocket(config, this))
{
    // Restored mails pass the same check as those given to send; one that fails is dropped with a
    // warning, as its file is already gone.
    for (const MailMessageQueueItem &item : MailMessageQueueBackupper::restore(m_backupPath)) {
        if (isSendable(item.m_message))
            m_queue.append(item);
    }
    connect(m_smtpSocket, &SmtpSocket::stateChanged, this, &SmtpClientImpl::onSmtpSocketStateChanged);
}

// The sender goes before the socket it was given. Both are deleted here, not left to the QObject
// parent, and the socket is disconnected first, so that its teardown cannot call
// onSmtpSocketStateChanged on a half-destroyed client.
SmtpClientImpl::~SmtpClientImpl()
{
    MailMessageQueueBackupper::backup(m_backupPath, m_queue);
    delete m_mailSender;
    disconnect(m_smtpSocket, nullptr, this, nullptr);
    delete m_smtpSocket;
}

bool SmtpClientImpl::send(const EmailMessage &message, const QString &mailTag)
{
    if (message.m_isNull) {
        qWarning() << "Mail message is null";
        return false;
    }
    if (m_config.m_isNull) {
        qCritical() << "SMTP config is is null";
        return false;
    }
    if (!isSendable(message))
        return false;
    m_queue.append(MailMessageQueueItem(message, mailTag));
    // Does nothing unless the socket is Ready and idle; otherwise the mail waits for the next
    // state change or for the current mail to end.
    startNextMail();
    // After a failure for good no session comes again: the mail ends with
    // that error on a later turn instead of waiting for ever.
    if (m_smtpSocket->state() == SmtpSocket::Disconnected && !m_smtpSocket->error().isRecoverable())
        QTimer::singleShot(0, this, &SmtpClientImpl::failQueueIfConnectionLost);
    return true;
}

bool SmtpClientImpl::isSendable(const EmailMessage &message)
{
    if (message.m_to.isEmpty()) {
        qWarning() << "Mail message has no recipients";
        return false;
    }
    if (!message.m_from.isSendable()) {
        qWarning() << "Mail message has an unusable sender address:" << message.m_from.m_address;
        return false;
    }
    for (const EmailAddress &recipient : message.m_to) {
        if (!recipient.isSendable()) {
            qWarning() << "Mail message has an unusable recipient address:" << recipient.m_address;
            return false;
        }
    }
    return true;
}

void SmtpClientImpl::startNextMail()
{
    // m_mailSender doubles as the busy flag, so a new mail can start only after discardMailSender
    // has cleared it.
    if (m_smtpSocket->state() != SmtpSocket::Ready || m_mailSender || m_queue.isEmpty() || m_isFailingQueue)
        return;
    m_currentItem = m_queue.takeFirst();
    m_mailSender = new SmtpMailSender(m_smtpSocket, m_currentItem, this);
    connect(m_mailSender, &SmtpMailSender::stateChanged, this, &SmtpClientImpl::onMailSenderStateChanged);
}

void SmtpClientImpl::onMailSenderStateChanged()
{
    const SmtpMailSender::State state = m_mailSender->state();
    // Intermediate states of the sender need no action here.
    if (state != SmtpMailSender::Done && state != SmtpMailSender::Failed)
        return;
    emit mailMessageSendingFinished(m_currentItem.m_mailTag,
                                    SmtpClientError(state == SmtpMailSender::Done ? SmtpClientError::NoError
                                                                                  : SmtpClientError::SmtpServerError));
    m_currentItem = MailMessageQueueItem();
    discardMailSender();
    startNextMail();
}

// Any state but Ready means the session cannot carry the current mail on. It is put back at the
// front, keeping the order, unless it was refused or is already Done, which would deliver it
// twice.
void SmtpClientImpl::onSmtpSocketStateChanged()
{
    if (m_smtpSocket->state() == SmtpSocket::Ready) {
        startNextMail();
        return;
    }
    if (m_mailSender) {
        // A mail the server refused stays refused when the connection ends
        // before its reset is answered: sent again, it would be refused
        // again, on every new session without end.
        const bool isRefused = m_mailSender->isRefused();
        const QString mailTag = m_currentItem.m_mailTag;
        if (!isRefused && m_mailSender->state() != SmtpMailSender::Done)
            m_queue.prepend(m_currentItem);
        m_currentItem = MailMessageQueueItem();
        discardMailSender();
        if (isRefused)
            emit mailMessageSendingFinished(mailTag, SmtpClientError(SmtpClientError::SmtpServerError));
    }
    failQueueIfConnectionLost();
}

// Acts only on a disconnected socket with a permanent error, so it may be called at any time.
// Several sends in one turn schedule it several times; the first call empties the queue and the
// rest find nothing to report.
void SmtpClientImpl::failQueueIfConnectionLost()
{
    const SmtpSocketError &error = m_smtpSocket->error();
    if (m_smtpSocket->state() != SmtpSocket::Disconnected || error.isRecoverable() || m_isFailingQueue)
        return;
    // The queue stays as it is while its mails are reported.
    m_isFailingQueue = true;
    const MailMessageQueue failed = m_queue;
    for (const MailMessageQueueItem &item : failed)
        emit mailMessageSendingFinished(item.m_mailTag, error.toSmtpClientError());
    // Removes only the mails just reported: if three were reported and the queue has grown to
    // four, the fourth stays.
    m_queue.erase(m_queue.begin(), m_queue.begin() + qMin(failed.size(), m_queue.size()));
    m_isFailingQueue = false;
}

// Needs a non-null m_mailSender. Deletion is deferred because this can run inside a signal of the
// sender itself; cutting the connections both ways keeps it from reacting to the socket or calling
// back until then.
void SmtpClientImpl::discardMailSender()
{
    disconnect(m_smtpSocket, nullptr, m_mailSender, nullptr);
    m_mailSender->disconnect();
    m_mailSender->deleteLater();
    m_mailSender = nullptr;
}

} // namespace email_kit_impl

/*
 * Decides whether one more verification mail may go out, and records it if so. Places tie the
 * mails under way to the lifetime of their senders, while a hash of times by address and a queue
 * of the same times count the mails of the window. Hash and queue must hold the same entries, so
 * they are filled together and shortened together.
 */
#include "EmailVerificationMailLimiter.h"

#include "GreenTimer.h"

#include <QDebug>

#include <algorithm>

namespace network_message_processor_impl {

namespace {

const QString &emailVerificationMailLimiterName()
{
    static const QString name =
        QStringLiteral("network_message_processor_impl::EmailVerificationMailLimiter::instance");
    return name;
}

} // namespace

EmailVerificationMailLimiter::EmailVerificationMailLimiter(QObject *server)
    : QObject(server)
{
    setObjectName(emailVerificationMailLimiterName());
}

EmailVerificationMailLimiter *EmailVerificationMailLimiter::instance(QObject *server)
{
    if (auto *limiter = server->findChild<EmailVerificationMailLimiter *>(emailVerificationMailLimiterName(),
                                                                          Qt::FindDirectChildrenOnly))
        return limiter;
    return new EmailVerificationMailLimiter(server);
}

QString EmailVerificationMailLimiter::take(QObject *sender, const void *connection, const QString &emailAddress)
{
    // A QPointer turns null when its object is destroyed, so a sender gives its place back without
    // a call; the place is cleared here, at the next take.
    m_places.removeIf([](const Place &place) { return place.sender.isNull(); });
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // An address's times are in the order counted, as is the queue: its
    // head is the first of its address's times.
    while (!m_sentInOrder.isEmpty() && now - m_sentInOrder.head().first >= AddressWindowMillis) {
        // The lookup relies on the hash holding each queued entry. For an address counted at 10
        // and 20, the queue yields 10 first, which is also the first time in the list.
        const auto times = m_sentTimesByAddress.find(m_sentInOrder.dequeue().second);
        times->removeFirst();
        // An emptied entry must go, because the size of the hash is what MaxAddresses is compared
        // with.
        if (times->isEmpty())
            m_sentTimesByAddress.erase(times);
    }
    const QString address = emailAddress.toLower();
    QString refusal;
    // The first limit reached gives the reason. An address already counted in the window skips the
    // limit on addresses, as another mail to it adds no key; value() looks it up without inserting
    // one.
    if (m_places.size() >= MaxMailsInFlight)
        refusal = QStringLiteral("Too many verification mails under way");
    else if (std::count_if(m_places.cbegin(), m_places.cend(),
                           [connection](const Place &place) { return place.connection == connection; })
             >= MaxMailsInFlightPerConnection)
        refusal = QStringLiteral("A verification mail of this connection is under way");
    else if (const qsizetype sent = m_sentTimesByAddress.value(address).size(); sent >= MaxMailsPerAddress)
        refusal = QStringLiteral("Too many verification mails to this address");
    else if (sent == 0 && m_sentTimesByAddress.size() >= MaxAddresses)
        refusal = QStringLiteral("Too many addresses mailed within the hour");
    if (!refusal.isEmpty()) {
        qWarning().noquote() << refusal + QStringLiteral(", refused another one");
        return refusal;
    }
    // Nothing is recorded before all limits have passed, so a refused mail takes no place and does
    // not count against the address.
    m_places.append(Place{sender, connection});
    m_sentTimesByAddress[address].append(now);
    m_sentInOrder.enqueue({now, address});
    return QString();
}

} // namespace network_message_processor_impl

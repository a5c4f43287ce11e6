/*
 * Keeps the pending codes in a list owned by an object that is a child of the server and is found
 * again by its object name. Adding drops the expired records, then those that clash by user name
 * or address, and refuses if the list is still full. Reading tests the expiry itself, since the
 * timer clears the list just once a minute.
 */
#include "EmailAddressVerificationDataPool.h"

#include "GreenTimer.h"

#include <QDebug>

namespace network_message_processor_impl {

namespace {

const QString &verificationDataPoolName()
{
    static const QString name =
        QStringLiteral("network_message_processor_impl::EmailAddressVerificationDataPool::instance");
    return name;
}

} // namespace

EmailAddressVerificationDataPool::EmailAddressVerificationDataPool(QObject *server)
    : QObject(server)
    , m_timer(new GreenTimer(this))
{
    // instance() searches by this name; without it each call would miss the pool and make another.
    setObjectName(verificationDataPoolName());
    connect(m_timer, &GreenTimer::timeout, this, &EmailAddressVerificationDataPool::service);
    m_timer->start(ServiceIntervalMillis);
}

EmailAddressVerificationDataPool *EmailAddressVerificationDataPool::instance(QObject *server)
{
    if (auto *pool = server->findChild<EmailAddressVerificationDataPool *>(verificationDataPoolName(),
                                                                           Qt::FindDirectChildrenOnly))
        return pool;
    return new EmailAddressVerificationDataPool(server);
}

EmailAddressVerificationData EmailAddressVerificationDataPool::add(const QString &userName,
                                                                   const QString &emailAddress)
{
    // Expired records go first, so that they do not count towards MaxRecords.
    service();
    // An address is in use in any letter case, as the mailing's check finds
    // it: a code pending for it under another spelling gives way as well,
    // or two names could both register with one address.
    const QString address = emailAddress.toLower();
    // Runs before the size check, so that asking again works even with a full pool: of 1000
    // records one is removed, 999 remain and the new one fits.
    m_records.removeIf([&](const EmailAddressVerificationData &record) {
        return record.m_userName == userName || record.m_emailAddress.toLower() == address;
    });
    if (m_records.size() >= MaxRecords) {
        qWarning() << "Too many pending e-mail verification codes, refused a new one";
        return {};
    }
    m_records.append(EmailAddressVerificationData(userName, emailAddress));
    return m_records.last();
}

EmailAddressVerificationData EmailAddressVerificationDataPool::check(const QString &userName) const
{
    // The timer may not have come round yet.
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // add() leaves at most one record per user name, so the first hit decides.
    for (const EmailAddressVerificationData &record : m_records) {
        if (record.m_userName == userName)
            return isExpired(record, now) ? EmailAddressVerificationData() : record;
    }
    return {};
}

void EmailAddressVerificationDataPool::service()
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    m_records.removeIf([now](const EmailAddressVerificationData &record) { return isExpired(record, now); });
}

bool EmailAddressVerificationDataPool::isExpired(const EmailAddressVerificationData &record, qint64 now)
{
    // A record made at 1000 is still valid at 301000 and expired at 301001.
    return record.m_createdSteadyMillis + ExpiryMillis < now;
}

} // namespace network_message_processor_impl

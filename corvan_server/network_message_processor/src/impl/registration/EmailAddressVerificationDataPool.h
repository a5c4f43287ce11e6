#pragma once

#include "EmailAddressVerificationData.h"

#include <QList>
#include <QObject>

class GreenTimer;

namespace network_message_processor_impl {

// The pending e-mail verification codes of one server, in memory only: at
// most one per user name and one per address, each valid for five minutes
// after it was made. Main thread only.
class EmailAddressVerificationDataPool : public QObject
{
    Q_OBJECT

public:
    // A code is valid up to and including this long after it was made.
    static constexpr qint64 ExpiryMillis = 300000;
    // Anyone may ask for codes before login: past this many pending ones
    // new requests are refused until old ones expire.
    static constexpr qsizetype MaxRecords = 1000;
    // Expired codes are dropped on this beat, and before every add.
    static constexpr qint64 ServiceIntervalMillis = 60000;

    // The pool that is the server's direct child, made on first use.
    static EmailAddressVerificationDataPool *instance(QObject *server);

    // A new code for the pair, replacing any pending one of the same user
    // name or address (the address in any letter case); the null record,
    // logged, when the pool is full.
    EmailAddressVerificationData add(const QString &userName, const QString &emailAddress);
    // The pending, unexpired code of the user name, or the null record.
    EmailAddressVerificationData check(const QString &userName) const;
    qsizetype size() const { return m_records.size(); }

    // Drops the expired codes.
    void service();

private:
    explicit EmailAddressVerificationDataPool(QObject *server);

    static bool isExpired(const EmailAddressVerificationData &record, qint64 now);

    QList<EmailAddressVerificationData> m_records;
    GreenTimer *m_timer;
};

} // namespace network_message_processor_impl

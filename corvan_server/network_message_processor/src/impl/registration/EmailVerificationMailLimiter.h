#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <utility>

namespace network_message_processor_impl {

// Bounds the verification mails that people without an account make the
// server send: how many are under way at once, on the whole server and per
// connection, how many go to one address within a window, and how many
// addresses the window remembers. A mail's place is held while the object
// that sends it lives. Main thread only.
class EmailVerificationMailLimiter : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxMailsInFlight = 4;
    static constexpr qsizetype MaxMailsInFlightPerConnection = 1;
    static constexpr qsizetype MaxMailsPerAddress = 3;
    static constexpr qint64 AddressWindowMillis = 3600000;
    // Addresses counted within the window, whole server: each distinct one
    // an anonymous peer names is remembered for the whole window, so past
    // this a mail to a new address is refused.
    static constexpr qsizetype MaxAddresses = 10000;

    // The limiter that is the server's direct child, made on first use.
    static EmailVerificationMailLimiter *instance(QObject *server);

    // Takes a place for one mail to the address, held while the sender
    // lives, and counts the mail against the address; or, taking nothing,
    // the reason for a refusal, logged. The connection only tells mails
    // apart: it is never used.
    QString take(QObject *sender, const void *connection, const QString &emailAddress);

    // Addresses with a mail counted within the window, as of the last take.
    qsizetype addressCount() const { return m_sentTimesByAddress.size(); }

private:
    struct Place
    {
        QPointer<QObject> sender;
        const void *connection;
    };

    explicit EmailVerificationMailLimiter(QObject *server);

    QList<Place> m_places;
    // Steady times of the mails in the window, by address in lower case.
    QHash<QString, QList<qint64>> m_sentTimesByAddress;
    // The same mails in the order they were counted, so that each take
    // drops only those whose window ended.
    QQueue<std::pair<qint64, QString>> m_sentInOrder;
};

} // namespace network_message_processor_impl

#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace network_message_processor_impl {

// Bounds the verification mails that people without an account make the
// server send: how many are under way at once, on the whole server and per
// connection, and how many go to one address within a window. A mail's
// place is held while the object that sends it lives. Main thread only.
class EmailVerificationMailLimiter : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxMailsInFlight = 4;
    static constexpr qsizetype MaxMailsInFlightPerConnection = 1;
    static constexpr qsizetype MaxMailsPerAddress = 3;
    static constexpr qint64 AddressWindowMillis = 3600000;

    // The limiter that is the server's direct child, made on first use.
    static EmailVerificationMailLimiter *instance(QObject *server);

    // Takes a place for one mail to the address, held while the sender
    // lives, and counts the mail against the address; or, taking nothing,
    // the reason for a refusal, logged. The connection only tells mails
    // apart: it is never used.
    QString take(QObject *sender, const void *connection, const QString &emailAddress);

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
};

} // namespace network_message_processor_impl

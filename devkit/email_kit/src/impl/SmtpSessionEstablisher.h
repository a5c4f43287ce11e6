#pragma once

#include "SmtpLine.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

namespace email_kit_impl {

class SmtpSocket;

// Takes a fresh connection from the server's greeting to an authenticated
// session: EHLO, STARTTLS where encryption is still required, then AUTH
// PLAIN or AUTH LOGIN. One per connection.
class SmtpSessionEstablisher : public QObject
{
    Q_OBJECT

public:
    enum State {
        WaitingForGreeting = 0,
        SendingEhlo = 1,
        WaitingForEhloReply = 2,
        SendingStartTls = 3,
        WaitingForStartTlsReply = 4,
        SendingAuthPlain = 5,
        SendingAuthLogin = 6,
        WaitingForAuthLoginChallenge = 7,
        SendingUserName = 8,
        SendingPassword = 9,
        WaitingForAuthReply = 10,
        SessionReady = 11,
        AuthFailed = 12,
        EncryptionUnavailable = 13,
        ProtocolFailed = 14,
    };
    Q_ENUM(State)

    explicit SmtpSessionEstablisher(SmtpSocket *smtpSocket);

    State state() const { return m_state; }

signals:
    // After a command went out, and on entering an end state. The socket
    // may discard the establisher from within it.
    void stateChanged();

public slots:
    void onNewSmtpLine(const email_kit_impl::SmtpLine &line);
    void setState(email_kit_impl::SmtpSessionEstablisher::State state);

private:
    void decideEncryption();
    void chooseAuthentication();
    void startEncryption();
    void onCredentialPrompt(const SmtpLine &line);
    // Commands go straight to the connection: the socket passes bytes on
    // only once the session is ready.
    void write(const QByteArray &bytes);
    void enterWaiting(State state);

    SmtpSocket *m_smtpSocket;
    State m_state = WaitingForGreeting;
    QMap<QString, QString> m_extensions;
};

} // namespace email_kit_impl

#pragma once

#include "SmtpClientConfig.h"
#include "SmtpLine.h"
#include "SmtpSocketError.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>

class QSslSocket;

namespace email_kit_impl {

class SmtpLineReader;
class SmtpSessionEstablisher;

// The connection of one mail client to its SMTP server: connects, has the
// session set up, reports it ready, and connects again five seconds after a
// failure worth another attempt.
class SmtpSocket : public QObject
{
    Q_OBJECT

public:
    enum State {
        Disconnected = 0,
        Connecting = 1,
        Connected = 2,
        Ready = 3,
    };
    Q_ENUM(State)

    static constexpr int ReconnectDelayMs = 5000;
    // Lines of one reply; a server that sends more (a real EHLO reply has a
    // dozen) ends the session instead of growing the extension list or
    // holding a mail for as long as it goes on.
    static constexpr int MaxReplyLineCount = 64;

    SmtpSocket(const SmtpClientConfig &config, QObject *parent);
    // Ends a ready session with QUIT.
    ~SmtpSocket() override;

    State state() const { return m_state; }
    const SmtpClientConfig &config() const { return m_config; }
    QSslSocket *sslSocket() const { return m_sslSocket; }
    const SmtpSocketError &error() const { return m_error; }

    // Writes only while the session is ready; drops the bytes otherwise.
    void send(const QByteArray &bytes);
    void setState(State state);

signals:
    void stateChanged();
    void newSmtpLine(const email_kit_impl::SmtpLine &line);

public slots:
    void reconnect();
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onSocketErrorOccured(QAbstractSocket::SocketError socketError);
    void onSocketSslErrorsOccured(const QList<QSslError> &errors);
    void onSmtpSessionEstablisherStateChanged();

private:
    void openConnection();
    void closeConnection(State stateLeft);
    // Passes a line on to whoever speaks the protocol now.
    void onSmtpLine(const email_kit_impl::SmtpLine &line);
    // Safe from within the establisher's own signal: it is deleted later.
    void discardSessionEstablisher();
    QString hostAndPort() const;

    SmtpClientConfig m_config;
    State m_state = Disconnected;
    QSslSocket *m_sslSocket = nullptr;
    SmtpLineReader *m_lineReader = nullptr;
    SmtpSessionEstablisher *m_sessionEstablisher = nullptr;
    SmtpSocketError m_error;
    int m_replyLineCount = 0;
    bool m_isBeingDestroyed = false;
};

} // namespace email_kit_impl

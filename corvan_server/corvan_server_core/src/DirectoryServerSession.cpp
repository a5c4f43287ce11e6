/*
 * Opens an LDAP connection on construction and lets the client's state signal drive the rest:
 * being connected leads to the bind, and the other states are only logged. Owners use the same
 * client through ldapClient() for their searches.
 */
#include "DirectoryServerSession.h"

#include "DirectoryServerOptions.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "LdapClient.h"
#include "ServerPropertyEngine.h"

#include <QDebug>

DirectoryServerSession::DirectoryServerSession(Engine *engine, const QString &dn, const QString &password,
                                               QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_dn(dn)
    , m_password(password)
    , m_ldapClient(LdapClient::create(this))
{
    // Connected before the client starts, so that no state change is missed. Qt calls slots in
    // connection order, so this one also runs before any slot an owner adds later.
    connect(m_ldapClient, &LdapClient::stateChanged, this, &DirectoryServerSession::onClientStateChanged);
    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    m_ldapClient->connect(options.hostPort().m_host, options.hostPort().m_port, options.isSslEnabled());
}

void DirectoryServerSession::onClientStateChanged()
{
    // A user's DN comes from the directory's answer, of any length.
    const QString dn = DirectoryServerUserSynchronizerUtil::nameForLog(m_dn);
    switch (m_ldapClient->state()) {
    case LdapClient::Connected:
        qDebug().noquote() << "Directory Server binding, DN: " + dn;
        // Binds with the full m_dn; the local dn is only for the log.
        m_ldapClient->bind(m_dn, m_password);
        break;
    case LdapClient::Bound:
        qDebug().noquote() << "Directory Server binding success, DN: " + dn;
        break;
    case LdapClient::BindFailed:
        qWarning().noquote() << "Directory Server binding failure, DN: " + dn;
        break;
    // Any state not named above is logged as a failure.
    default:
        qDebug().noquote() << "Directory Server communication failure, DN: " + dn;
        break;
    }
}

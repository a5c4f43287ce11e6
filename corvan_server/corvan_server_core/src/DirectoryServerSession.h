#pragma once

#include "LdapAttribute.h"

#include <QList>
#include <QObject>
#include <QString>

class Engine;
class LdapClient;

// One connection to the configured directory server, bound with one DN and
// password as soon as it is connected, and a log line for every state it
// reaches. It neither retries nor closes itself: its owner decides. The
// user's own entry attributes are kept here by the directory login. Main
// thread only.
class DirectoryServerSession : public QObject
{
    Q_OBJECT

public:
    // Connects at once to the server of the stored directory options.
    DirectoryServerSession(Engine *engine, const QString &dn, const QString &password, QObject *parent);

    LdapClient *ldapClient() const { return m_ldapClient; }
    const QList<LdapAttribute> &userAttributes() const { return m_userAttributes; }
    void setUserAttributes(const QList<LdapAttribute> &userAttributes) { m_userAttributes = userAttributes; }

    void onClientStateChanged();

private:
    Engine *m_engine;
    QString m_dn;
    QString m_password;
    LdapClient *m_ldapClient;
    QList<LdapAttribute> m_userAttributes;
};

#pragma once

#include "LdapAttribute.h"
#include "LdapModifyOption.h"
#include "LdapSearchParameters.h"

#include <QList>
#include <QObject>
#include <QString>

class LdapOperationResult;
class LdapSearchResults;

// An asynchronous client of one directory server over one connection, plain
// or TLS. Connection and bind outcomes show in state(); searches and writes
// answer with a handle, a child of the client, that reports its own
// outcome. A call made in a state that does not accept it does nothing and
// returns a null handle. Main thread only; delete a client with deleteLater
// from its own signals.
class LdapClient : public QObject
{
    Q_OBJECT

public:
    enum State { Disconnected = 0, Connected = 1, Bound = 2, BindFailed = 3, SocketError = 4 };

    static LdapClient *create(QObject *parent);

    // State Disconnected only. With ssl the connection is TLS from the
    // first octet, and the server's certificate and name are verified.
    virtual void connect(const QString &host, quint16 port, bool ssl) = 0;
    // State Connected only. A named bind with an empty password would be
    // an unauthenticated bind, which servers may grant: it ends in
    // BindFailed without asking the server.
    virtual void bind(const QString &dn, const QString &password) = 0;
    // State Bound only; back to Connected, the connection stays open.
    virtual void unbind() = 0;
    virtual LdapSearchResults *search(const LdapSearchParameters &parameters) = 0;
    // Attributes without values are refused (null handle) before sending.
    virtual LdapOperationResult *add(const QString &dn, const QList<LdapAttribute> &attributes) = 0;
    virtual LdapOperationResult *deleteEntry(const QString &dn) = 0;
    // The result code tells the outcome: CompareTrue or CompareFalse.
    virtual LdapOperationResult *compare(const QString &dn, const QString &attributeDescription,
                                         const QByteArray &assertionValue) = 0;
    // An empty new superior keeps the entry under its parent.
    virtual LdapOperationResult *modifyDN(const QString &dn, const QString &newRdn, bool deleteOldRdn,
                                          const QString &newSuperior) = 0;
    // Changes whose attribute has no values are refused (null handle).
    virtual LdapOperationResult *modify(const QString &dn, const QList<LdapModifyOption> &changes) = 0;
    // A State value. SocketError is final, and so is BindFailed in
    // practice: the owner makes a new client.
    virtual int state() const = 0;

signals:
    void stateChanged();

protected:
    explicit LdapClient(QObject *parent) : QObject(parent) {}
};

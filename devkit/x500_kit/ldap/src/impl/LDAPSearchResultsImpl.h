#pragma once

#include "LdapSearchResults.h"

namespace ldap_impl {

class LDAPClientImpl;
class LDAPMessage;

// Collects the entries and the closing result that carry its search's
// message id.
class LDAPSearchResultsImpl : public LdapSearchResults
{
    Q_OBJECT

public:
    // The bounds are MaxEntries and MaxEntryBytes but where a test lowers
    // them; the parameters' size limit lowers the entries' too.
    LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId, const LdapSearchParameters &parameters,
                          qsizetype maxEntries, qint64 maxEntryBytes);

    // What the search counts against its byte bound for an entry: its
    // name, types and values, and the records that keep each of them.
    static qint64 heldBytes(const LdapEntry &entry);

    LdapClient *client() const override;
    const int &state() const override { return m_state; }
    const QList<LdapEntry> &entries() const override { return m_entries; }
    const LdapResult &result() const override { return m_result; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);
    void onUnreadableLDAPMessage(int messageId);
    void finish(const LdapResult &result);

    LDAPClientImpl *m_client;
    int m_state = Pending;
    int m_messageId;
    qsizetype m_maxEntries;
    qint64 m_maxEntryBytes;
    qint64 m_entryBytes = 0;
    QList<LdapEntry> m_entries;
    LdapResult m_result;
};

} // namespace ldap_impl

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
    LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId, const LdapSearchParameters &parameters);

    LdapClient *client() const override;
    const int &state() const override { return m_state; }
    const QList<LdapEntry> &entries() const override { return m_entries; }
    const LdapResult &result() const override { return m_result; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);

    LDAPClientImpl *m_client;
    int m_state = Pending;
    int m_messageId;
    QList<LdapEntry> m_entries;
    LdapResult m_result;
};

} // namespace ldap_impl

/*
 * Creates the LDAPClientImpl behind the abstract interface, owned by the parent.
 */
#include "LdapClient.h"

#include "LDAPClientImpl.h"

LdapClient *LdapClient::create(QObject *parent)
{
    return new ldap_impl::LDAPClientImpl(parent);
}

/*
 * Stores one change, without checking the operation against the constants.
 */
#include "LdapModifyOption.h"

LdapModifyOption::LdapModifyOption(int operation, const LdapAttribute &attribute)
    : m_operation(operation), m_attribute(attribute)
{
}

#pragma once

#include "LdapAttribute.h"

// One change of a modify request: the operation and the attribute whose
// values are added, deleted or put in place.
class LdapModifyOption
{
public:
    static constexpr int Add = 0;
    static constexpr int Delete = 1;
    static constexpr int Replace = 2;

    // The operation goes on the wire as it is.
    LdapModifyOption(int operation, const LdapAttribute &attribute);

    int operation() const { return m_operation; }
    const LdapAttribute &attribute() const { return m_attribute; }

private:
    int m_operation;
    LdapAttribute m_attribute;
};

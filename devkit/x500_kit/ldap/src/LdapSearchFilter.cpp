/*
 * Defines the pure virtual destructor, which subclass destructors still call.
 */
#include "LdapSearchFilter.h"

LdapSearchFilter::~LdapSearchFilter() = default;

#pragma once

// A search filter. The type is the context tag number of the filter choice
// the subclass stands for; the request encoder picks the fields by it.
class LdapSearchFilter
{
public:
    static constexpr int EqualityMatch = 3;
    static constexpr int Present = 7;

    virtual ~LdapSearchFilter() = 0;

    int type() const { return m_type; }

protected:
    explicit LdapSearchFilter(const int &type) : m_type(type) {}

private:
    int m_type;
};

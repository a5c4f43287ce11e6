#include "LdapResult.h"

LdapResult::LdapResult(LdapResultCode code, const QString &dn, const QString &diagnosticMessage)
    : m_isNull(false), m_code(code), m_dn(dn), m_diagnosticMessage(diagnosticMessage)
{
}

namespace {

// A text the server chose, as long as its message: a long one by its start
// and its length.
QString ldapResultText(const QString &text)
{
    if (text.size() <= LdapResult::ShownUnits)
        return text;
    return text.left(LdapResult::ShownUnits) + QStringLiteral("...(%1 units)").arg(text.size());
}

} // namespace

QString LdapResult::toString() const
{
    return QStringLiteral("m_code=") + m_code.toString() + QStringLiteral(", m_dn=") + ldapResultText(m_dn)
           + QStringLiteral(", m_diagnosticMessage=") + ldapResultText(m_diagnosticMessage);
}

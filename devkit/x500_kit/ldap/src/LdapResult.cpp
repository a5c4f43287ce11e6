/*
 * Builds results that count as non-null whatever their code, and formats them as one line, with
 * both texts shortened because a server may send long ones.
 */
#include "LdapResult.h"

#include "StringUtil.h"

LdapResult::LdapResult(LdapResultCode code, const QString &dn, const QString &diagnosticMessage)
    : m_isNull(false), m_code(code), m_dn(dn), m_diagnosticMessage(diagnosticMessage)
{
}

QString LdapResult::toString() const
{
    return QStringLiteral("m_code=") + m_code.toString() + QStringLiteral(", m_dn=")
           + StringUtil::shortened(m_dn, ShownUnits) + QStringLiteral(", m_diagnosticMessage=")
           + StringUtil::shortened(m_diagnosticMessage, ShownUnits);
}

#pragma once

#include "LdapResultCode.h"

#include <QString>

// The outcome of a directory operation: result code, matched DN and the
// server's diagnostic text. Referrals are not kept.
class LdapResult
{
public:
    // A null result with code Other and empty texts.
    LdapResult() = default;
    LdapResult(LdapResultCode code, const QString &dn, const QString &diagnosticMessage);

    bool isNull() const { return m_isNull; }
    LdapResultCode code() const { return m_code; }
    // The matched DN.
    const QString &dn() const { return m_dn; }
    const QString &diagnosticMessage() const { return m_diagnosticMessage; }

    // Longer texts show in toString by their first this many units.
    static constexpr qsizetype ShownUnits = 256;

    // "m_code=InvalidCredentials (49), m_dn=..., m_diagnosticMessage=...",
    // each text over ShownUnits cut to them and followed by "...(N units)".
    QString toString() const;

private:
    bool m_isNull = true;
    LdapResultCode m_code = LdapResultCode::Other;
    QString m_dn;
    QString m_diagnosticMessage;
};

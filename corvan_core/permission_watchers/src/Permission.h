#pragma once

#include <QString>

// The answer to one right: granted or not, and why. Most grants and many
// denials carry no explanation.
class Permission
{
public:
    // Denied, without explanation.
    Permission() = default;
    Permission(bool isGranted, const QString &explanation);

    static Permission granted() { return Permission(true, QString()); }
    static Permission denied(const QString &explanation = QString()) { return Permission(false, explanation); }
    // Granted or denied, without explanation either way.
    static Permission grantedIf(bool isGranted) { return Permission(isGranted, QString()); }

    bool isGranted() const { return m_isGranted; }
    QString explanation() const { return m_explanation; }

    // "Permission granted." or "Permission denied: <explanation>." (no second
    // full stop after an explanation that has one); a grant never shows its
    // explanation.
    QString toString() const;

    // Texts compare character for character.
    friend bool operator==(const Permission &, const Permission &) = default;

private:
    bool m_isGranted = false;
    QString m_explanation;
};

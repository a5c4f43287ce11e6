#pragma once

#include <QDateTime>
#include <QString>

// The default-built cookie is the null cookie (no such cookie).
class HttpCookie
{
public:
    HttpCookie() = default;
    HttpCookie(const QString &name, const QString &value);

    bool isNull() const { return m_isNull; }
    bool secure() const { return m_secure; }
    bool httpOnly() const { return m_httpOnly; }
    qint64 maxAge() const { return m_maxAge; }
    QString name() const { return m_name; }
    QString value() const { return m_value; }
    QString path() const { return m_path; }
    QString domain() const { return m_domain; }
    QString sameSite() const { return m_sameSite; }
    QDateTime expires() const { return m_expires; }

    void setSecure(bool secure) { m_secure = secure; }
    void setHttpOnly(bool httpOnly) { m_httpOnly = httpOnly; }
    void setPath(const QString &path) { m_path = path; }
    void setSameSite(const QString &sameSite) { m_sameSite = sameSite; }
    // In seconds; 0 leaves the attribute out.
    void setMaxAge(qint64 maxAge) { m_maxAge = maxAge; }
    void setDomain(const QString &domain) { m_domain = domain; }
    // Rendered as stored, without time-zone conversion.
    void setExpires(const QDateTime &expires) { m_expires = expires; }

    // The value of a Set-Cookie header; empty for the null cookie.
    QString toSetCookieValue() const;

private:
    bool m_isNull = true;
    bool m_secure = false;
    bool m_httpOnly = false;
    qint64 m_maxAge = 0;
    QString m_name;
    QString m_value;
    QString m_path;
    QString m_domain;
    QString m_sameSite;
    QDateTime m_expires;
};

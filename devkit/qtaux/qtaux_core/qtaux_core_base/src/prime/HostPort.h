#pragma once

#include <QString>

// A host name or address and a port, with a null state.
class HostPort
{
public:
    HostPort() = default;
    HostPort(const QString &host, quint16 port);

    // "host:port", split at the last colon, so "[::1]:443" keeps its brackets.
    // Gives the null value for anything else; port 0 is accepted.
    static HostPort fromString(const QString &text);

    // Not null, a host that is not blank, and a port other than 0.
    bool isValid() const;
    QString toHostPortString() const;
    QString toString() const;

    bool m_isNull = true;
    QString m_host;
    quint16 m_port = 0;
};

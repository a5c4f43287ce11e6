/*
 * Parses, checks and prints a host and port pair. Parsing is looser than isValid(): "db:0" gives a
 * non-null value that isValid() then refuses.
 */
#include "HostPort.h"

#include "ByteArrayUtil.h"
#include "ToStringBuilder.h"

HostPort::HostPort(const QString &host, quint16 port)
    : m_isNull(false)
    , m_host(host)
    , m_port(port)
{
}

HostPort HostPort::fromString(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return HostPort();
    const QString host = text.left(colon).trimmed();
    if (host.isEmpty())
        return HostPort();
    quint16 port = 0;
    // Blanks around either part are dropped, so " db : 5432 " gives "db" and 5432. An empty port
    // or one above 65535 fails here.
    if (!ByteArrayUtil::parseUInt16(text.mid(colon + 1).trimmed(), &port, 10))
        return HostPort();
    return HostPort(host, port);
}

bool HostPort::isValid() const
{
    // The host is checked again because the constructor and the public fields take any text.
    return !m_isNull && !m_host.trimmed().isEmpty() && m_port != 0;
}

QString HostPort::toHostPortString() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

QString HostPort::toString() const
{
    ToStringBuilder builder(QStringLiteral("HostPort"));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_host"), m_host);
    builder.add(QStringLiteral("m_port"), QString::number(m_port));
    return builder.toString();
}

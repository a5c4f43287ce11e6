/*
 * Carries the directory server settings as one record and converts it to and from a sequence of
 * values in a fixed order. toByteArray() and fromByteArray() mirror each other, so a new field
 * must go into both at the same position. The field mapping travels inside as a byte array of its
 * own. That blob includes the administrator password; toString() shows just its length, and
 * withoutSecrets() gives a copy with it emptied.
 */
#include "DirectoryServerOptions.h"

#include "ArgReader.h"
#include "DebugTextUtil.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

// Clears m_isNull even when the server is disabled, so "switched off" and "no settings" remain
// different answers.
DirectoryServerOptions::DirectoryServerOptions(bool isDirectoryServerEnabled, const HostPort &hostPort,
                                               bool isSslEnabled, const QString &adminDn,
                                               const QString &adminPassword, const QString &baseDnForUserAuth,
                                               const QString &attrNameForUserAuth, bool isUserSyncEnabled,
                                               qint64 userSyncIntervalInMillis,
                                               const DirectoryFieldMapping &fieldMapping)
    : m_isNull(false)
    , m_isDirectoryServerEnabled(isDirectoryServerEnabled)
    , m_hostPort(hostPort)
    , m_isSslEnabled(isSslEnabled)
    , m_adminDn(adminDn)
    , m_adminPassword(adminPassword)
    , m_baseDnForUserAuth(baseDnForUserAuth)
    , m_attrNameForUserAuth(attrNameForUserAuth)
    , m_isUserSyncEnabled(isUserSyncEnabled)
    , m_userSyncIntervalInMillis(userSyncIntervalInMillis)
    , m_fieldMapping(fieldMapping)
{
}

const DirectoryServerOptions &DirectoryServerOptions::defaultOptions()
{
    // The server starts switched off, but the other values suit switching it on: 636 is the
    // standard port for LDAP over TLS and goes with SSL being enabled, and user synchronisation is
    // on with an interval of 60 * 60 * 1000 = 3600000 ms, one hour.
    static const DirectoryServerOptions options(false, HostPort(QString(), 636), true, QString(), QString(), QString(),
                                                QString(), true, 3600000, DirectoryFieldMapping::defaultMapping());
    return options;
}

DirectoryServerOptions DirectoryServerOptions::fromByteArray(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return DirectoryServerOptions();
    ArgReader reader(bytes);
    // Each value is read in its own statement, because the evaluation order of constructor
    // arguments is not fixed and the reads must follow the order in toByteArray().
    const bool isDirectoryServerEnabled = reader.readBool();
    const QString host = reader.readString();
    const quint16 port = reader.readUInt16();
    const bool isSslEnabled = reader.readBool();
    const QString adminDn = reader.readString();
    const QString adminPassword = reader.readString();
    const QString baseDnForUserAuth = reader.readString();
    const QString attrNameForUserAuth = reader.readString();
    const bool isUserSyncEnabled = reader.readBool();
    const qint64 userSyncIntervalInMillis = reader.readInt64();
    const QByteArray fieldMappingBytes = reader.readByteArray();
    // Checked after the last read and before a value is used, so a partly read record is not
    // returned.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DirectoryServerOptions();
    }
    // An unreadable mapping does not void the record: DirectoryFieldMapping::fromByteArray() logs
    // it and returns a map of empty names, and the other settings are kept.
    return DirectoryServerOptions(isDirectoryServerEnabled, HostPort(host, port), isSslEnabled, adminDn,
                                  adminPassword, baseDnForUserAuth, attrNameForUserAuth, isUserSyncEnabled,
                                  userSyncIntervalInMillis, DirectoryFieldMapping::fromByteArray(fieldMappingBytes));
}

QByteArray DirectoryServerOptions::toByteArray() const
{
    // Without this, a null record would be written as a full set of default fields and read back
    // as non-null.
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendBool(m_isDirectoryServerEnabled);
    args.appendString(m_hostPort.m_host);
    args.appendUInt16(m_hostPort.m_port);
    args.appendBool(m_isSslEnabled);
    args.appendString(m_adminDn);
    args.appendString(m_adminPassword);
    args.appendString(m_baseDnForUserAuth);
    args.appendString(m_attrNameForUserAuth);
    args.appendBool(m_isUserSyncEnabled);
    args.appendInt64(m_userSyncIntervalInMillis);
    // Nested as a single value, so however many pairs the mapping holds, the outer record keeps
    // the same number of fields.
    args.appendByteArray(m_fieldMapping.toByteArray());
    return args.bytes();
}

QString DirectoryServerOptions::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("DirectoryServerOptions::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.addBool(QStringLiteral("m_isDirectoryServerEnabled"), m_isDirectoryServerEnabled);
    builder.add(QStringLiteral("m_hostPort.toString()"), m_hostPort.toString());
    builder.addBool(QStringLiteral("m_isSslEnabled"), m_isSslEnabled);
    builder.add(QStringLiteral("m_adminDn"), m_adminDn);
    // A password of 10 characters appears as ***(10) and an empty one as ***(0), so the text still
    // tells whether one is set.
    builder.add(QStringLiteral("m_adminPassword"), DebugTextUtil::secret(m_adminPassword));
    builder.add(QStringLiteral("m_baseDnForUserAuth"), m_baseDnForUserAuth);
    builder.add(QStringLiteral("m_attrNameForUserAuth"), m_attrNameForUserAuth);
    builder.addBool(QStringLiteral("m_isUserSyncEnabled"), m_isUserSyncEnabled);
    builder.add(QStringLiteral("m_userSyncIntervalInMillis"), QString::number(m_userSyncIntervalInMillis));
    builder.add(QStringLiteral("m_fieldMapping.toString()"), m_fieldMapping.toString());
    return builder.toString();
}

DirectoryServerOptions DirectoryServerOptions::withoutSecrets() const
{
    DirectoryServerOptions copy = *this;
    // Changes the copy alone; this record keeps its password. The copy is still non-null when this
    // record is, so saving it as the settings would lose the password.
    copy.m_adminPassword.clear();
    return copy;
}

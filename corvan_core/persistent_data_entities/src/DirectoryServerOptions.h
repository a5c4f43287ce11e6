#pragma once

#include "DirectoryFieldMapping.h"
#include "HostPort.h"

#include <QByteArray>
#include <QString>

// The directory (LDAP) server used for logins and user synchronisation. A
// null record is written as an empty blob. The debug text never shows the
// administrator password.
class DirectoryServerOptions
{
public:
    DirectoryServerOptions() = default;
    DirectoryServerOptions(bool isDirectoryServerEnabled, const HostPort &hostPort, bool isSslEnabled,
                           const QString &adminDn, const QString &adminPassword, const QString &baseDnForUserAuth,
                           const QString &attrNameForUserAuth, bool isUserSyncEnabled,
                           qint64 userSyncIntervalInMillis, const DirectoryFieldMapping &fieldMapping);

    static const DirectoryServerOptions &defaultOptions();

    // An empty blob is the null record without a log line; any other
    // unreadable blob is logged once and also gives the null record.
    static DirectoryServerOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    bool isDirectoryServerEnabled() const { return m_isDirectoryServerEnabled; }
    const HostPort &hostPort() const { return m_hostPort; }
    bool isSslEnabled() const { return m_isSslEnabled; }
    const QString &adminDn() const { return m_adminDn; }
    const QString &adminPassword() const { return m_adminPassword; }
    const QString &baseDnForUserAuth() const { return m_baseDnForUserAuth; }
    const QString &attrNameForUserAuth() const { return m_attrNameForUserAuth; }
    bool isUserSyncEnabled() const { return m_isUserSyncEnabled; }
    qint64 userSyncIntervalInMillis() const { return m_userSyncIntervalInMillis; }
    const DirectoryFieldMapping &fieldMapping() const { return m_fieldMapping; }

    // A copy without the administrator password, for replies and events.
    DirectoryServerOptions withoutSecrets() const;

    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isDirectoryServerEnabled = false;
    HostPort m_hostPort;
    bool m_isSslEnabled = false;
    QString m_adminDn;
    QString m_adminPassword;
    QString m_baseDnForUserAuth;
    QString m_attrNameForUserAuth;
    bool m_isUserSyncEnabled = false;
    qint64 m_userSyncIntervalInMillis = 0;
    DirectoryFieldMapping m_fieldMapping;
};

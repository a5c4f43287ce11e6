#pragma once

#include "ArgList.h"
#include "DirectoryServerOptions.h"
#include "DirectoryServerSession.h"
#include "DirectoryServerSyncRun.h"
#include "DirectoryServerSynchronizer.h"
#include "GreenTimer.h"
#include "ServerPropertyEngine.h"
#include "ServerTestEngine.h"
#include "TestDirectoryServer.h"
#include "UserEngine.h"

#include <QPointer>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

// The directory options of a test, with the fields a test changes.
struct DirectorySyncSettings
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    bool isSslEnabled = false;
    QString adminDn = TestDirectoryServer::adminDn();
    QString adminPassword;
    QString baseDn = TestDirectoryServer::peopleDn();
    QString attrNameForUserAuth = QStringLiteral("uid");
    bool isUserSyncEnabled = true;
    qint64 userSyncIntervalInMillis = 60000;
    QList<std::pair<UserPropertyKey::Value, QString>> mapping{
        {UserPropertyKey::FirstName, QStringLiteral("givenName")},
        {UserPropertyKey::LastName, QStringLiteral("sn")},
        {UserPropertyKey::EmailAddresses, QStringLiteral("mail")},
        {UserPropertyKey::UserAvatar, QStringLiteral("jpegPhoto")},
    };

    DirectoryServerOptions toOptions() const
    {
        ArgList pairs;
        for (const auto &[key, name] : mapping) {
            pairs.appendInt16(key);
            pairs.appendString(name);
        }
        return DirectoryServerOptions(true, HostPort(host, port), isSslEnabled, adminDn, adminPassword, baseDn,
                                      attrNameForUserAuth, isUserSyncEnabled, userSyncIntervalInMillis,
                                      DirectoryFieldMapping::fromByteArray(pairs.bytes()));
    }
};

// A real slapd, an engine on a temporary database and a synchroniser whose
// first run found synchronisation off. Storing options starts a run, as an
// administrator's change does.
struct DirectorySyncFixture
{
    TestDirectoryServer directory;
    ServerTestEngine database;
    std::unique_ptr<DirectoryServerSynchronizer> synchronizer;
    qint64 clockOffset = 0;

    explicit DirectorySyncFixture(TestDirectoryServer::BindPolicy bindPolicy = TestDirectoryServer::NamedBindsNeedPasswords)
        : directory(bindPolicy)
    {
    }
    ~DirectorySyncFixture()
    {
        synchronizer.reset();
        GreenTimer::setThreadClock({});
    }

    Engine *engine() const { return database.get(); }

    bool start()
    {
        if (!directory.start()) {
            qWarning().noquote() << directory.errorString();
            return false;
        }
        synchronizer = std::make_unique<DirectoryServerSynchronizer>(engine(), nullptr);
        // The one-off timer of the first run has fired once that run began,
        // which found synchronisation off and started no other.
        return QTest::qWaitFor(
            [this] {
                const QList<GreenTimer *> timers = synchronizer->findChildren<GreenTimer *>();
                return std::none_of(timers.cbegin(), timers.cend(),
                                    [](const GreenTimer *timer) { return timer->isActive(); });
            },
            20000);
    }

    // Plain LDAP as the directory's administrator.
    DirectorySyncSettings settings() const
    {
        DirectorySyncSettings settings;
        settings.port = directory.ldapPort();
        settings.adminPassword = directory.adminPassword();
        return settings;
    }

    // Stores the options, which starts a run, and waits for its end.
    bool configure(const DirectorySyncSettings &settings)
    {
        engine()->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
        return waitForRunEnd();
    }
    bool runOnce()
    {
        synchronizer->synchronize();
        return waitForRunEnd();
    }
    // The run in progress, and one that it started, has released its
    // directory session and applied what it found.
    bool waitForRunEnd()
    {
        return QTest::qWaitFor(
            [this] {
                return synchronizer->findChildren<DirectoryServerSession *>().isEmpty()
                       && synchronizer->findChildren<DirectoryServerSyncRun *>().isEmpty();
            },
            20000);
    }

    bool addEntries(const QList<QByteArray> &entries)
    {
        if (directory.add(entries.join()))
            return true;
        qWarning().noquote() << directory.errorString();
        return false;
    }

    User user(const QString &userName) const { return engine()->userEngine()->findUserByUserName(userName); }

    // A user as an earlier run made him.
    void addDirectoryUser(qint64 userId, const QString &userName, UserStatus status = UserStatus::Active)
    {
        UserProperties properties;
        properties.setUserFromDirectoryServer(true);
        engine()->userEngine()->createUser(User(userId, userName, User::calculatePasswordHash(userName), status,
                                                false, properties, 1000, 1000));
    }

    // Moves the clock of this thread's timers.
    void advanceClock(qint64 milliseconds)
    {
        clockOffset += milliseconds;
        GreenTimer::setThreadClock([this] { return QDateTime::currentMSecsSinceEpoch() + clockOffset; });
    }
};

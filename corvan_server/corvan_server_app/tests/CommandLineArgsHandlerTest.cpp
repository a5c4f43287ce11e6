/*
 * Runs account creation and password change against a real engine and checks the returned bool,
 * the log and the stored users together. Each data row gets a database of its own, because the
 * engine is built before it and the file removed after it. In the tables the expected log text
 * also decides the expected result: a row starting with "info" has to succeed, and one starting
 * with "warning" has to leave bob as he was.
 */
#include "CommandLineArgsHandler.h"

#include "EngineImpl.h"
#include "LogCapture.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "UserEngine.h"
#include "UserSessionSnapshotEngine.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// The two administrator commands on a real engine over a temporary
// database holding one user, "bob".
class CommandLineArgsHandlerTest : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run; only the database file in it is made anew for each row.
    QTemporaryDir m_dir;
    std::unique_ptr<engine_impl::EngineImpl> m_engine;
    // Bob as the engine returned him before the command, the reference for what must stay
    // unchanged.
    User m_bob;

    // The command is a bare switch and the name and password are options of their own, so both
    // commands share this helper.
    static CommandLineArgs commandLine(const QString &command, const QString &userName, const QString &password)
    {
        return CommandLineArgs(QStringList{QStringLiteral("corvan_server"), QStringLiteral("--listen"),
                                           QStringLiteral("127.0.0.1:1"), command, QStringLiteral("--username"),
                                           userName, QStringLiteral("--password"), password});
    }

private slots:
    void init()
    {
        m_engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(new StorageImpl(m_dir.filePath(QStringLiteral("c.db"))),
                                                         nullptr),
            nullptr);
        UserEngine *users = m_engine->userEngine();
        const UserProperties properties({}, QStringLiteral("Bob"), {}, {}, QStringLiteral("bobby"), QDate(), {}, {},
                                        {}, {}, {}, {}, {}, GlobalPermissions(), true, false);
        // Bob is suspended and no administrator, so a password change that touched his status or
        // rights would show. The times 1000 and 2000 lie far in the past, so any change stamped by
        // the clock is later.
        users->createUser(User(users->nextUserId(), QStringLiteral("bob"), User::calculatePasswordHash("Old-pw-1"),
                               UserStatus::Suspended, false, properties, 1000, 2000));
        m_bob = users->findUserByUserName(QStringLiteral("bob"));
        // A failure here makes Qt Test skip the test function for this row, so the tests can rely
        // on bob being there.
        QVERIFY(!m_bob.isNull());
    }
    void cleanup()
    {
        // The engine is destroyed before its database file is removed; the next row then starts
        // with bob alone.
        m_engine.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("c.db")));
    }

    // The expected text is only the start of the last log line. The refused rows stop after the
    // general sentence, so the reason that follows it can be reworded freely.
    void createAdmin_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("logStart");

        QTest::newRow("created") << "root" << "Secret-42" << "info \"Admin account created. Username: root\"";
        QTest::newRow("name taken") << "bob" << "Secret-42"
                                    << "warning \"Failed to create user with admin rights. ";
        QTest::newRow("name too long") << QString(129, QLatin1Char('r')) << "Secret-42"
                                       << "warning \"Failed to create user with admin rights. ";
        // The password "x" is also searched for in the log, so no line logged in this row may
        // contain that letter.
        QTest::newRow("name not ASCII") << QStringLiteral("r\u00f6ot") << "x"
                                        << "warning \"Failed to create user with admin rights. ";
        QTest::newRow("password with a blank") << "root" << "Secret 42"
                                               << "warning \"Failed to create user with admin rights. ";
        QTest::newRow("password too long") << "root" << QString(129, QLatin1Char('p'))
                                           << "warning \"Failed to create user with admin rights. ";
    }
    void createAdmin()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, logStart);
        // The log level stands for the outcome, which saves a separate column that could disagree
        // with the text.
        const bool expected = logStart.startsWith(QStringLiteral("info"));
        LogCapture log;
        const bool created =
            CommandLineArgsHandler(commandLine(QStringLiteral("--create-admin"), userName, password))
                .executeCreateAdminCommand(m_engine.get());
        QCOMPARE(created, expected);
        QVERIFY2(!log.lines().isEmpty() && log.lines().constLast().startsWith(logStart), qPrintable(log.lines().join('\n')));
        // The password must not reach the log on either path, whichever line might mention it.
        QVERIFY(!log.lines().join('\n').contains(password));

        const UserSet users = m_engine->userEngine()->allUsers();
        // Bob alone after a refusal, bob and the new administrator after a success.
        QCOMPARE(users.size(), expected ? 2 : 1);
        QCOMPARE(m_engine->userEngine()->findUserByUserName(QStringLiteral("bob")).toString(), m_bob.toString());
        if (!expected)
            return;
        const User admin = m_engine->userEngine()->findUserByUserName(userName);
        QVERIFY(admin.isAdmin());
        QCOMPARE(admin.status(), UserStatus::Active);
        QCOMPARE(admin.passwordHash(), User::calculatePasswordHash(password));
        QCOMPARE(admin.properties().nickname(), QStringLiteral("Administrator root"));
        // A new account counts as last modified at the moment it was created, so both times must
        // be the same value.
        QCOMPARE(admin.createdUtcMillis(), admin.lastModifiedUtcMillis());
        // Ids rise with each new user, which changePassword relies on for the order of its
        // expected list.
        QVERIFY(admin.userId() > m_bob.userId());
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("log");

        QTest::newRow("changed") << "bob" << "New-pw-2" << "info \"Successfully updated password of user: bob\"";
        // "Bob" differs from the stored "bob" only in case, so the row also shows that the lookup
        // is case-sensitive.
        QTest::newRow("no such user") << "Bob" << "New-pw-2" << "warning \"User with username: Bob not found.\"";
        // Both the name and the password are wrong here, so the logged message tells which check
        // came first.
        QTest::newRow("bad password before the lookup")
            << "ghost" << "New pw" << "warning \"Failed to update user password. ";
    }
    void changePassword()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, log);
        const bool expected = log.startsWith(QStringLiteral("info"));
        // Saved sessions of bob and of another user, which the next start
        // would bring back.
        UserEngine *users = m_engine->userEngine();
        // Taken after bob was created, so carol's id is the higher one.
        const qint64 carolId = users->nextUserId();
        users->createUser(User(carolId, QStringLiteral("carol"), User::calculatePasswordHash("Carol-pw-1"),
                               UserStatus::Active, false, UserProperties(), 1000, 2000));
        UserSessionSnapshotEngine *snapshots = m_engine->userSessionSnapshotEngine();
        for (const qint64 userId : {m_bob.userId(), carolId})
            snapshots->addUserSessionSnapshot(UserSessionSnapshot(
                QByteArray::number(userId).repeated(8), userId,
                UserSessionSnapshotProperties(ClientType::Web, QString(), QString(), QByteArray(), false, {}), 3000));
        // Starts only after the set-up above, so the last line captured comes from the command.
        LogCapture capture;
        QCOMPARE(CommandLineArgsHandler(commandLine(QStringLiteral("--change-password"), userName, password))
                     .executeUpdateUserPasswordCommand(m_engine.get()),
                 expected);
        QVERIFY2(capture.lines().constLast().startsWith(log), qPrintable(capture.lines().join('\n')));

        // A new password ends bob's sessions, and only his.
        QList<qint64> savedUserIds;
        for (const UserSessionSnapshot &snapshot : snapshots->takeAllUserSessionSnapshots())
            savedUserIds.append(snapshot.userId());
        // Sorted so that the comparison does not depend on the order in which the engine hands the
        // snapshots out.
        std::sort(savedUserIds.begin(), savedUserIds.end());
        // After a success only carol's snapshot is left; after a refusal both are, bob's lower id
        // first.
        const QList<qint64> keptUserIds = expected ? QList<qint64>{carolId} : QList<qint64>{m_bob.userId(), carolId};
        QCOMPARE(savedUserIds, keptUserIds);

        const User bob = m_engine->userEngine()->findUserByUserName(QStringLiteral("bob"));
        if (!expected) {
            QCOMPARE(bob.toString(), m_bob.toString());
            return;
        }
        QCOMPARE(bob.passwordHash(), User::calculatePasswordHash(password));
        // Bob was stored with 2000 as his last change, so the new time has to be a later one.
        QVERIFY(bob.lastModifiedUtcMillis() > m_bob.lastModifiedUtcMillis());
        // The hash and the time of change come from the result, everything else from bob as he
        // was. Equal texts then mean that the command altered nothing but those two.
        const User expectedBob(m_bob.userId(), m_bob.userName(), bob.passwordHash(), m_bob.status(), m_bob.isAdmin(),
                               m_bob.properties(), m_bob.createdUtcMillis(), bob.lastModifiedUtcMillis());
        QCOMPARE(bob.toString(), expectedBob.toString());
        QCOMPARE(bob.properties(), m_bob.properties());
    }

    // Only the requested command runs.
    void execute()
    {
        CommandLineArgsHandler(commandLine(QStringLiteral("--change-password"), QStringLiteral("bob"),
                                           QStringLiteral("New-pw-3")))
            .execute(m_engine.get());
        // Still one user, so the creation command did not run along with the password change.
        QCOMPARE(m_engine->userEngine()->allUsers().size(), 1);
        QCOMPARE(m_engine->userEngine()->findUserByUserName(QStringLiteral("bob")).passwordHash(),
                 User::calculatePasswordHash(QStringLiteral("New-pw-3")));
    }
};

// No test needs a window, so a QCoreApplication is enough. The class is declared in this source
// file, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(CommandLineArgsHandlerTest)
#include "CommandLineArgsHandlerTest.moc"

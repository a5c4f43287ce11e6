#include "CorvanServerProgram.h"
#include "TestCertificate.h"
#include "TestFiles.h"

#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/LogoutRequest.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>

namespace {

// A pipe for a child's standard output whose reader, the test, goes when
// told: a write into it then fails, and raises SIGPIPE, as one into a pipe
// whose reader has ended.
class StandardOutputPipe
{
public:
    StandardOutputPipe()
    {
        if (::pipe2(m_ends, O_CLOEXEC) != 0)
            m_ends[0] = m_ends[1] = -1;
    }
    ~StandardOutputPipe()
    {
        for (const int end : m_ends) {
            if (end >= 0)
                ::close(end);
        }
    }
    StandardOutputPipe(const StandardOutputPipe &) = delete;
    StandardOutputPipe &operator=(const StandardOutputPipe &) = delete;

    // For the child: the pipe becomes its standard output, and SIGPIPE
    // has its default action, as a shell starts a program: the test
    // process may ignore it (QProcess does), which its children inherit.
    std::function<void()> asStandardOutput() const
    {
        return [writeEnd = m_ends[1]] {
            ::signal(SIGPIPE, SIG_DFL);
            ::dup2(writeEnd, STDOUT_FILENO);
        };
    }
    // Reads what the child wrote until the text shows, false when it does
    // not within the time.
    bool waitFor(const QByteArray &text, int timeoutMillis = CorvanServerProgram::Wait)
    {
        QDeadlineTimer deadline(timeoutMillis);
        while (!m_read.contains(text)) {
            pollfd readable{m_ends[0], POLLIN, 0};
            if (deadline.hasExpired() || ::poll(&readable, 1, 100) < 0)
                return false;
            char bytes[4096];
            const ssize_t count = (readable.revents & (POLLIN | POLLHUP)) ? ::read(m_ends[0], bytes, sizeof bytes) : 0;
            if (count > 0)
                m_read.append(bytes, count);
            else if (readable.revents & POLLHUP)
                return false;
        }
        return true;
    }
    void closeReader()
    {
        ::close(m_ends[0]);
        m_ends[0] = -1;
    }

private:
    int m_ends[2];
    QByteArray m_read;
};

} // namespace

// The program as an operator runs it: first start, restart, signals, the
// database lock and the start-up failures.
class CorvanServerProgramTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }
    QString lockFile() const { return storageDir() + QStringLiteral("/corvan_server_database_v9.db.lock"); }

private slots:
    void init() { QVERIFY(QDir(storageDir()).removeRecursively()); }

    void firstStartAndRestart()
    {
        QString password;
        {
            CorvanServerProgram server(storageDir());
            password = server.waitForAdminPassword();
            QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
            QVERIFY(QFile::exists(lockFile()));

            // The binary protocol over TLS with the certificate the server made.
            TlsTestClient client;
            QVERIFY(client.connectTo(server.port()));
            QVERIFY(!client.peerCertificate().isNull());
            using namespace client_server_protocol;
            const auto handshake = exchangeWithProgram<HandshakeResponse>(
                client, HandshakeRequest(1, 21, HostPort(), {NetworkMessageType::LoginRequest}));
            QVERIFY(handshake);
            QCOMPARE(handshake->requestId(), 1);
            QCOMPARE(handshake->error().errorCode(), ResponseErrorCode::NoError);

            // The administrator logs in with the printed password and out again,
            // which ends his session and closes the connection.
            const auto login = exchangeWithProgram<LoginResponse>(
                client, LoginRequest(2, QStringLiteral("admin"), password, ClientType::LinuxDesktop, QString(), false));
            QVERIFY(login);
            QCOMPARE(login->requestId(), 2);
            QCOMPARE(login->status(), LoginResponseStatus::Success);
            QVERIFY(!login->userSessionId().isEmpty());
            const auto logout = exchangeWithProgram<LogoutResponse>(client, LogoutRequest(3));
            QVERIFY(logout);
            QCOMPARE(logout->requestId(), 3);
            QCOMPARE(logout->error().errorCode(), ResponseErrorCode::NoError);
            QVERIFY(client.waitForDisconnected());
            QVERIFY(server.waitFor(QRegularExpression(QStringLiteral("UserSession destroyed for user \"admin\"")))
                        .hasMatch());

            QCOMPARE(server.stop(SIGTERM), 0);
            const QString output = server.output();
            QVERIFY(output.contains(QStringLiteral("Starting Corvan Server...")));
            QVERIFY(output.contains(QStringLiteral("Version: 2.6.5.26032613")));
            QVERIFY(output.contains(QStringLiteral("Quitting...")));
            QVERIFY(!output.contains(QStringLiteral("Using existing database")));
            QCOMPARE(output.count(password), 1);
            QVERIFY(!QFile::exists(lockFile()));
        }
        {
            CorvanServerProgram server(storageDir());
            QVERIFY(server.waitUntilListening());
            QCOMPARE(server.stop(SIGINT), 0);
            const QString output = server.output();
            QVERIFY(output.contains(QStringLiteral("Using existing database:")));
            QVERIFY(!output.contains(QStringLiteral("Initial password")));
            QVERIFY(!output.contains(password));
            QVERIFY(!QFile::exists(lockFile()));
        }
    }

    void secondServerOnTheSameStorage_data()
    {
        QTest::addColumn<bool>("isLockFileDeleted");
        QTest::newRow("lock file kept") << false;
        // By a hand that tidies up, or a restore of the folder from a
        // backup without it: the second server must not share the database.
        QTest::newRow("lock file deleted by hand") << true;
    }

    void secondServerOnTheSameStorage()
    {
        QFETCH(bool, isLockFileDeleted);
        CorvanServerProgram first(storageDir());
        QVERIFY(!first.waitForAdminPassword().isEmpty());
        if (isLockFileDeleted)
            QVERIFY(QFile::remove(lockFile()));
        CorvanServerProgram second(storageDir());
        QCOMPARE(second.waitForExit(), 1);
        QVERIFY2(second.output().contains(QStringLiteral("Database is locked by another process.")),
                 qPrintable(second.output()));
        QCOMPARE(QFile::exists(lockFile()), !isLockFileDeleted);
        QVERIFY(first.waitUntilListening());
        QCOMPARE(first.stop(SIGTERM), 0);
        QVERIFY(!QFile::exists(lockFile()));
    }

    // A second start that is refused the storage writes its lines into the
    // same log folder, and makes room there as every start does, but never
    // by deleting the log the running server writes, however long that
    // has been quiet.
    void refusedStartKeepsTheRunningServersLog()
    {
        const QString logs = m_dir.filePath(QStringLiteral("logs"));
        QVERIFY(QDir(logs).removeRecursively());
        const QStringList logArguments{QStringLiteral("--log-dir"), logs};
        CorvanServerProgram first(storageDir(), logArguments);
        QVERIFY(!first.waitForAdminPassword().isEmpty());
        QVERIFY(first.waitUntilListening());
        const QStringList firstLogs = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files);
        QCOMPARE(firstLogs.size(), 1);
        const QString firstLog = QDir(logs).filePath(firstLogs.first());
        // Older files up to the count the program keeps, all newer than the
        // running server's last line.
        const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < 49; ++i) {
            QFile older(QDir(logs).filePath(QStringLiteral("2020-01-01-00-00-00-%1.log").arg(i, 3, 10, QLatin1Char('0'))));
            QVERIFY(older.open(QIODevice::WriteOnly));
            QVERIFY(older.setFileTime(dayAgo, QFileDevice::FileModificationTime));
        }
        {
            QFile quiet(firstLog);
            QVERIFY(quiet.open(QIODevice::ReadWrite));
            QVERIFY(quiet.setFileTime(dayAgo.addDays(-1), QFileDevice::FileModificationTime));
        }

        CorvanServerProgram second(storageDir(), logArguments);
        QCOMPARE(second.waitForExit(), 1);
        QVERIFY(second.output().contains(QStringLiteral("Database is locked by another process.")));
        QVERIFY2(QFile::exists(firstLog), qPrintable(firstLog));
        QCOMPARE(QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files).size(), 50);
        QCOMPARE(first.stop(SIGTERM), 0);
        QVERIFY(contentOf(firstLog).contains("Quitting..."));
    }

    // A lock file whose process has gone does not keep the server from starting.
    void staleLockFile()
    {
        QVERIFY(QDir().mkpath(storageDir()));
        QFile lock(lockFile());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4194000\ncorvan_server\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        CorvanServerProgram server(storageDir());
        QVERIFY2(!server.waitForAdminPassword().isEmpty(), qPrintable(server.output()));
        QCOMPARE(server.stop(SIGTERM), 0);
        QVERIFY(!QFile::exists(lockFile()));
    }

    void administratorCommand()
    {
        const QStringList create{QStringLiteral("--create-admin"), QStringLiteral("--username"),
                                 QStringLiteral("root"), QStringLiteral("--password"), QStringLiteral("Secret-42")};
        {
            CorvanServerProgram server(storageDir(), create);
            QVERIFY(server.waitUntilListening());
            // Any local user reads the process list.
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(server.process().processId()));
            QVERIFY(commandLine.open(QIODevice::ReadOnly));
            const QByteArray shown = commandLine.readAll();
            QVERIFY2(!shown.contains("Secret-42"), shown.constData());
            QVERIFY(shown.contains(QByteArray("--password\0*********\0", 21)));
            // Told once the account is on disk.
            QVERIFY2(server.waitFor(QRegularExpression(QStringLiteral("Admin account created. Username: root")))
                         .hasMatch(),
                     qPrintable(server.output()));
            QCOMPARE(server.stop(SIGTERM), 0);
            // The database holds a user, so no initial data is written.
            QVERIFY(!server.output().contains(QStringLiteral("Initial password")));
            QVERIFY(!server.output().contains(QStringLiteral("Secret-42")));
        }
        {
            CorvanServerProgram server(storageDir(), create);
            QVERIFY(server.waitUntilListening());
            QCOMPARE(server.stop(SIGTERM), 0);
            QVERIFY(server.output().contains(QStringLiteral("Failed to create user with admin rights.")));
        }
    }

    void cloudMode_data()
    {
        QTest::addColumn<QString>("idleTimeout");
        QTest::addColumn<bool>("quitsByItself");

        QTest::newRow("idle time-out") << "1" << true;
        QTest::newRow("no idle time-out") << "0" << false;
    }

    // In cloud mode the server starts its control channel, and with an idle
    // time-out it quits by itself once no client has been connected for that
    // long, as cleanly as after a signal.
    void cloudMode()
    {
        QFETCH(QString, idleTimeout);
        QFETCH(bool, quitsByItself);

        CorvanServerProgram server(storageDir(), {QStringLiteral("--cloud"), QStringLiteral("--control-server"),
                                                  QStringLiteral("127.0.0.1:1"), QStringLiteral("--idle-timeout-in-sec"),
                                                  idleTimeout});
        QVERIFY2(!server.waitForAdminPassword().isEmpty(), qPrintable(server.output()));
        if (quitsByItself) {
            QCOMPARE(server.waitForExit(), 0);
        } else {
            QVERIFY(server.waitUntilListening());
            QCOMPARE(server.stop(SIGTERM), 0);
        }
        const QString output = server.output();
        QVERIFY(output.contains(QStringLiteral("Connecting to:  \"127.0.0.1:1\"")));
        QCOMPARE(output.contains(QStringLiteral("Quit by idle timeout")), quitsByItself);
        QVERIFY(!QFile::exists(lockFile()));
    }

    // A start-up that fails ends with status 1 and releases the lock.
    void startFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QStringList>("extraArguments");
        QTest::addColumn<QString>("expected");

        QTest::newRow("parent cannot be made") << "file" << "file/deeper/storage" << QStringList{}
                                               << "Cannot create storage folder:";
        QTest::newRow("storage cannot be made") << "file" << "file" << QStringList{}
                                                << "Cannot create directory:";
        QTest::newRow("database cannot be opened")
            << "database folder" << "storage" << QStringList{}
            << "\"DataLayerException at ";
        QTest::newRow("listen host not an address")
            << "" << "storage" << QStringList{"--listen", "[::1]:0"} << "The host is not an IP address";
        QTest::newRow("listen host a multicast address")
            << "" << "storage" << QStringList{"--listen", "224.0.0.1:0"}
            << "The host is a multicast or broadcast address";
        QTest::newRow("unreadable certificate")
            << "" << "storage" << QStringList{"--ssl-certificate", "missing.pem", "--ssl-private-key", "missing.key"}
            << "Cannot create SSL certificate from the provided command line arguments.:\n\t";
        // It loads, and every TLS handshake would fail on it.
        QTest::newRow("certificate of an Ed25519 key")
            << "Ed25519 certificate" << "storage" << QStringList{}
            << "the key's algorithm is ED25519; RSA and EC keys serve TLS";
    }
    void startFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, storage);
        QFETCH(QStringList, extraArguments);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        if (setup == QLatin1String("file")) {
            QFile file(dir.filePath(QStringLiteral("file")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("database folder")) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("storage/corvan_server_database_v9.db"))));
        } else if (setup == QLatin1String("Ed25519 certificate")) {
            const std::pair<QByteArray, QByteArray> pair =
                makeTestPemPair({QStringLiteral("-newkey"), QStringLiteral("ED25519")}, QStringLiteral("127.0.0.1"));
            QVERIFY(writeTestFile(dir.filePath(QStringLiteral("server.crt")), pair.first));
            QVERIFY(writeTestFile(dir.filePath(QStringLiteral("server.key")), pair.second));
            extraArguments << QStringLiteral("--ssl-certificate") << dir.filePath(QStringLiteral("server.crt"))
                           << QStringLiteral("--ssl-private-key") << dir.filePath(QStringLiteral("server.key"));
        }
        CorvanServerProgram server(dir.filePath(storage), extraArguments);
        QCOMPARE(server.waitForExit(), 1);
        QVERIFY2(server.output().contains(expected), qPrintable(server.output()));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("storage/corvan_server_database_v9.db.lock"))));
    }

    // A first start whose standard output cannot take the administrator's
    // password ends with status 1 before it stores the account, so the next
    // start makes one anew and shows its password: no account stays whose
    // password nobody saw. Standard output is open for reading only, as
    // containers may lack /dev/full (as root, a redirection would make it),
    // or a pipe whose reader has gone.
    void initialPasswordThatCannotBeShown_data()
    {
        QTest::addColumn<bool>("isPipe");

        QTest::newRow("open for reading only") << false;
        QTest::newRow("pipe without reader") << true;
    }
    void initialPasswordThatCannotBeShown()
    {
        QFETCH(bool, isPipe);
        {
            StandardOutputPipe pipe;
            pipe.closeReader();
            CorvanServerProgram server(storageDir(), {}, QProcessEnvironment::systemEnvironment(),
                                       isPipe ? QStringList{}
                                              : QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                                            QStringLiteral("exec \"$@\" 1</dev/null"),
                                                            QStringLiteral("sh")},
                                       isPipe ? pipe.asStandardOutput() : std::function<void()>());
            QCOMPARE(server.waitForExit(), 1);
            QVERIFY2(server.output().contains(
                         QStringLiteral("Cannot write the initial password of the administrator account admin")),
                     qPrintable(server.output()));
        }
        CorvanServerProgram server(storageDir());
        const QString password = server.waitForAdminPassword();
        QVERIFY2(!password.isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());
        QVERIFY(adminClientOf(server.port(), password));
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // Standard output piped into a reader that goes while the server runs
    // (a tee or a log collector; Ctrl+C in a terminal ends it with the
    // server): a signal still stops the server cleanly, its lock released.
    // No client comes, since Qt ignores SIGPIPE once a socket is written.
    void standardOutputReaderGone_data()
    {
        QTest::addColumn<int>("signal");

        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void standardOutputReaderGone()
    {
        QFETCH(int, signal);
        StandardOutputPipe pipe;
        CorvanServerProgram server(storageDir(), {}, QProcessEnvironment::systemEnvironment(), {},
                                   pipe.asStandardOutput());
        // The initial data comes last in the start, after the port is bound.
        QVERIFY2(pipe.waitFor("Initial password of the administrator account admin: "), qPrintable(server.output()));
        pipe.closeReader();
        QCOMPARE(server.stop(signal), 0);
        QVERIFY(!QFile::exists(lockFile()));
    }

    // The port is taken: the start ends with status 1 and the lock released.
    void portTaken()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        QProcess program;
        program.start(QStringLiteral(CORVAN_SERVER_PROGRAM),
                      {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(holder.serverPort()),
                       QStringLiteral("--storage-dir"), storageDir()});
        QVERIFY(program.waitForFinished(CorvanServerProgram::Wait));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("Cannot listen on"));
        QVERIFY(!QFile::exists(lockFile()));
    }
};

QTEST_GUILESS_MAIN(CorvanServerProgramTest)
#include "CorvanServerProgramTest.moc"

/*
 * Starts the real server executable once for each row of a table and checks how the process ends.
 * A row holds the arguments, the exit status, a text that the output must contain and one that it
 * must not. Qt Test pairs the data method with the test method by name, so a new case needs only a
 * new row. The process runs in an empty temporary directory, which must still be empty afterwards.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Every refusal, the help and the version, run against the program: each
// ends it before it touches a storage directory.
class CorvanServerCommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty string in the last column turns the check for unwanted text off. A row that tests
    // one refusal must give valid values for whatever the program checks earlier, or it would meet
    // another message first.
    void exits_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("unexpected");

        // Well formed as HOST:PORT, so the rows that pass it, also as the control server, fail for
        // the reason in their name and not because of the address.
        const QString listen = QStringLiteral("127.0.0.1:7777");
        const QString example = QStringLiteral("Example (change the password of an existing user):");
        // With no options at all the program shows its usage examples and still exits with 1,
        // while an explicit request for help exits with 0.
        QTest::newRow("nothing") << QStringList{} << 1 << example << "";
        QTest::newRow("cloud alone") << QStringList{"--cloud"} << 1 << example << "";
        // Outside cloud mode the help must not mention the control server option, which matches
        // the later row where the same option is unknown without --cloud.
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--listen <HOST:PORT>" << "control-server";
        QTest::newRow("help hides the test data") << QStringList{"-h"} << 0 << "--log-dir <LOGS_DIR>"
                                                  << "test-data-filler-config";
        QTest::newRow("help in cloud mode") << QStringList{"--help", "--cloud"} << 0
                                            << "--idle-timeout-in-sec <IDLE_TIMEOUT>" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Corvan Server 2.6.5.26032613" << "";
        // The switch to cloud mode is matched exactly. In another case, or with one dash, it
        // reaches the ordinary parser, which reports it as unknown. Other long options do accept
        // one dash, as the rows with -listen show.
        QTest::newRow("cloud in other case") << QStringList{"--Cloud", "--listen", listen} << 1
                                             << "Unknown option 'Cloud'." << "";
        QTest::newRow("cloud with one dash") << QStringList{"-cloud", "--listen", listen} << 1
                                             << "Unknown option 'cloud'." << "";
        QTest::newRow("control server outside cloud mode")
            << QStringList{"--listen", listen, "--control-server", listen} << 1
            << "Unknown option 'control-server'." << "";
        QTest::newRow("missing value") << QStringList{"--listen"} << 1 << "Missing value after '--listen'." << "";

        // The quotes are part of the expected output. They make the match cover the whole message,
        // so a longer message that merely contains this text would not pass.
        const auto refusal = [](const char *text) { return QLatin1Char('"') + QLatin1String(text) + QLatin1Char('"'); };
        QTest::newRow("1 no listen") << QStringList{"--storage-dir", "s"} << 1
                                     << refusal("The '--listen' option is required.") << "";
        QTest::newRow("2 bad listen") << QStringList{"--listen", "localhost"} << 1
                                      << refusal("Invalid '--listen' option. HOST:PORT format is expected.") << "";
        // Ports end at 65535, so 65536 is the first value too big. The message is the same as for
        // a missing port.
        QTest::newRow("2 port too big") << QStringList{"-listen", "127.0.0.1:65536"} << 1
                                        << refusal("Invalid '--listen' option. HOST:PORT format is expected.") << "";
        // Only the explicitly empty value is refused here. The next row leaves --storage-dir out
        // and gets as far as the certificate check.
        QTest::newRow("3 empty storage") << QStringList{"--listen", listen, "--storage-dir", ""} << 1
                                         << refusal("The '--storage-dir' option is required.") << "";
        QTest::newRow("4 key without certificate")
            << QStringList{"--listen", listen, "--ssl-private-key", "k.pem"} << 1
            << refusal("The '--ssl-certificate' option is required to enable SSL encryption.") << "";
        QTest::newRow("5 certificate without key")
            << QStringList{"--listen", listen, "--ssl-certificate", "c.pem"} << 1
            << refusal("The '--ssl-private-key' option is required to enable SSL encryption.") << "";
        // Neither name nor password is given, so this row also fixes the order: the conflict is
        // reported before the missing name.
        QTest::newRow("6 both commands") << QStringList{"--listen", listen, "--create-admin", "--change-password"}
                                         << 1
                                         << refusal("The options '--create-admin' and '--change-password' can't be "
                                                    "used simultaneously.")
                                         << "";
        QTest::newRow("7 create without name")
            << QStringList{"--listen", listen, "--create-admin", "--password", "Pw-1"} << 1
            << refusal("The '--username' option is required to create new user with admin rights.") << "";
        QTest::newRow("8 create without password")
            << QStringList{"--listen", listen, "--create-admin", "--username", "root"} << 1
            << refusal("The '--password' option is required to create new user with admin rights.") << "";
        // The password is missing too, but the name is asked for first. The row after this one
        // supplies the name to reach the password check.
        QTest::newRow("9 change without name") << QStringList{"--listen", listen, "--change-password"} << 1
                                               << refusal("The '--username' option is required to change user "
                                                          "password.")
                                               << "";
        QTest::newRow("10 change without password")
            << QStringList{"--listen", listen, "--change-password", "--username", "root"} << 1
            << refusal("The '--password' option is required to update user password.") << "";
        QTest::newRow("11 cloud without control server") << QStringList{"--cloud", "--listen", listen} << 1
                                                         << refusal("The '--control-server' option is required.")
                                                         << "";
        QTest::newRow("12 bad control server")
            << QStringList{"--listen", listen, "--cloud", "--control-server", "control"} << 1
            << refusal("Invalid '--control-server' option. HOST:PORT format is expected.") << "";
        // The value starts with a digit, so the row shows that the whole text must be a number:
        // "1m" is refused and not read as 1.
        QTest::newRow("13 bad idle time-out")
            << QStringList{"--listen", listen, "--cloud", "--control-server", listen, "--idle-timeout-in-sec", "1m"}
            << 1 << refusal("The '--idle-timeout-in-sec' option is invalid.") << "";
        QTest::newRow("14 bad web session time-out")
            << QStringList{"-listen", listen, "--web-api-session-timeout", "half an hour"} << 1
            << refusal("The '--web-api-session-timeout' option is invalid.") << "";
        // 2147483648 is one more than 2147483647, the largest signed 32-bit value.
        QTest::newRow("15 mobile session time-out beyond 32 bits")
            << QStringList{"--listen", listen, "--mobile-session-timeout", "2147483648"} << 1
            << refusal("The '--mobile-session-timeout' option is invalid.") << "";
    }
    void exits()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QFETCH(QString, unexpected);
        // Declared before the process so that it is destroyed after it: a program still running
        // when a check fails is killed before its directory is removed.
        QTemporaryDir workingDir;
        QProcess program;
        program.setWorkingDirectory(workingDir.path());
        program.start(QStringLiteral(CORVAN_SERVER_PROGRAM), arguments);
        // A program that accepts its arguments and goes on serving fails here after 60 seconds, as
        // does one that could not be started.
        QVERIFY(program.waitForFinished(60000));
        const QString output = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        // Comes before the exit code check, because the code means something only after a normal
        // exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(output.contains(expected), qPrintable(output));
        // Every string contains the empty string, so without this condition the rows with no
        // unwanted text would fail.
        if (!unexpected.isEmpty())
            QVERIFY2(!output.contains(unexpected), qPrintable(output));
        // QTEST reads the expected value from the named column itself, which is why exitCode has
        // no QFETCH above.
        QTEST(program.exitCode(), "exitCode");
        // Nothing got as far as the storage directory.
        QVERIFY(QDir(workingDir.path()).isEmpty());
    }
};

// The test needs no GUI, so a core application is enough. The .moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(CorvanServerCommandLineTest)
#include "CorvanServerCommandLineTest.moc"

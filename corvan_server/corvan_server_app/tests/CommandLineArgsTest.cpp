/*
 * Checks how a command line turns into the fields of CommandLineArgs, and how secret values are
 * then overwritten in the argument array itself. The parsing rows leave out the program name,
 * which the test puts in front, while the masking rows spell out the whole array because its
 * layout must stay the same. Options that a row leaves out are expected at their defaults, so a
 * changed default shows up in several rows.
 */
#include "CommandLineArgs.h"

#include <QTest>

#include <vector>

// The values an accepted command line gives; refusals end the process and
// are run against the program (CorvanServerCommandLineTest).
class CommandLineArgsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty controlServer cell means that no control server is set, not that its text is empty.
    void values_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QString>("storageDir");
        QTest::addColumn<QString>("controlServer");
        QTest::addColumn<int>("idleTimeoutInSec");
        QTest::addColumn<int>("webApiSessionTimeout");
        QTest::addColumn<int>("mobileSessionTimeout");

        const QString listen = QStringLiteral("127.0.0.1:7777");
        // Only --listen is given, so every other value in this row is a default: "./storage", no
        // control server, and 0, 1800 and 604800 for the time-outs.
        QTest::newRow("defaults") << QStringList{"--listen", listen} << false << listen << "./storage" << ""
                                  << 0 << 1800 << 604800;
        // Long options work with one dash as well: "-storage-dir" is read as the whole name, not
        // as a group of one-letter options.
        QTest::newRow("single dash") << QStringList{"-listen", listen, "-storage-dir", "/srv/corvan"} << false
                                     << listen << "/srv/corvan" << "" << 0 << 1800 << 604800;
        // "-5" starts with a dash but is taken as the value of the option before it, and neither
        // it nor 0 is replaced by a default.
        QTest::newRow("negative and zero time-outs")
            << QStringList{"--listen", listen, "--web-api-session-timeout", "-5", "--mobile-session-timeout", "0"}
            << false << listen << "./storage" << "" << 0 << -5 << 0;
        // The switch stands between other options and takes no value, so "--control-server" after
        // it is still read as an option. "+60" gives 60.
        QTest::newRow("cloud anywhere")
            << QStringList{"--listen", listen, "--cloud", "--control-server", "10.0.0.1:443", "--idle-timeout-in-sec",
                           "+60"}
            << true << listen << "./storage" << "10.0.0.1:443" << 60 << 1800 << 604800;
        // An IPv6 address keeps its brackets when it is turned back into text, and port 0 is
        // accepted for listening.
        QTest::newRow("cloud without idle time-out")
            << QStringList{"--cloud", "--control-server", "[::1]:1", "--listen", "[::1]:0"} << true << "[::1]:0"
            << "./storage" << "[::1]:1" << 0 << 1800 << 604800;
    }
    void values()
    {
        QFETCH(QStringList, arguments);
        // The first argument is the program's own name, so the rows can list the options alone.
        arguments.prepend(QStringLiteral("corvan_server"));
        const CommandLineArgs args(arguments);
        QTEST(args.cloud, "cloud");
        QTEST(args.listen.toHostPortString(), "listen");
        QTEST(args.storageDir, "storageDir");
        QFETCH(QString, controlServer);
        // Compared by hand, as a missing control server is a null value with no address text to
        // check.
        QCOMPARE(args.controlServer.m_isNull, controlServer.isEmpty());
        if (!controlServer.isEmpty())
            QCOMPARE(args.controlServer.toHostPortString(), controlServer);
        // QTEST looks up the column by the exact type of its first argument, so the time-outs are
        // cast to the int of their columns.
        QTEST(int(args.idleTimeoutInSec), "idleTimeoutInSec");
        QTEST(int(args.webApiSessionTimeout), "webApiSessionTimeout");
        QTEST(int(args.mobileSessionTimeout), "mobileSessionTimeout");
    }

    void administratorCommandAndFiles()
    {
        const CommandLineArgs args(QStringList{
            "corvan_server", "--listen", "127.0.0.1:1", "--create-admin", "--username", "root", "--password", "Pw-1",
            "--ssl-certificate", "c.pem", "--ssl-private-key", "k.pem", "--ssl-private-key-password", " x ",
            "--test-data-filler-config", "t.json", "--web-root-dir", "www", "--log-dir", "logs"});
        QVERIFY(args.createAdmin);
        // The two administrator commands have separate flags, and asking for one must leave the
        // other unset.
        QVERIFY(!args.changePassword);
        QCOMPARE(args.userName, QStringLiteral("root"));
        QCOMPARE(args.password, QStringLiteral("Pw-1"));
        QCOMPARE(args.sslArgs.certificateFile, QStringLiteral("c.pem"));
        QCOMPARE(args.sslArgs.privateKeyFile, QStringLiteral("k.pem"));
        // The blanks around the "x" belong to the password and must not be trimmed.
        QCOMPARE(args.sslArgs.privateKeyPassword, QStringLiteral(" x "));
        QCOMPARE(args.testDataFillerConfig, QStringLiteral("t.json"));
        QCOMPARE(args.webRootDir, QStringLiteral("www"));
        QCOMPARE(args.logDir, QStringLiteral("logs"));
    }

    // What the process list shows once the values are read.
    void hideSecretValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("shown");

        // These arguments hold no secret and open every row, so each row also shows that they stay
        // as they were.
        const QStringList start{"corvan_server", "--listen", "127.0.0.1:1"};
        QTest::newRow("password") << start + QStringList{"--create-admin", "--username", "root", "--password", "Pw-1"}
                                  << start + QStringList{"--create-admin", "--username", "root", "--password", "****"};
        // With the value in the same argument, only the part after "=" is masked; the option's
        // name stays readable, and so does the user name.
        QTest::newRow("single dash, inline")
            << start + QStringList{"--change-password", "-username=root", "-password=Pw-1"}
            << start + QStringList{"--change-password", "-username=root", "-password=****"};
        // One asterisk replaces one byte, not one letter: the four Cyrillic letters take eight
        // bytes in UTF-8 and give eight asterisks.
        QTest::newRow("key password, inline")
            << start + QStringList{"--ssl-certificate", "c.pem", "--ssl-private-key", "k.pem",
                                   "--ssl-private-key-password=ключ"}
            << start + QStringList{"--ssl-certificate", "c.pem", "--ssl-private-key", "k.pem",
                                   "--ssl-private-key-password=********"};
        QTest::newRow("key password, single dash")
            << start + QStringList{"-ssl-private-key-password", "s3", "-ssl-private-key", "k.pem"}
            << start + QStringList{"-ssl-private-key-password", "**", "-ssl-private-key", "k.pem"};
        // "--cloud" may stand anywhere, even between an option and its value, so the masking has
        // to pass over it and hide "Pw-1".
        QTest::newRow("cloud switch before the value")
            << start + QStringList{"--password", "--cloud", "Pw-1", "--control-server", "127.0.0.1:2"}
            << start + QStringList{"--password", "--cloud", "****", "--control-server", "127.0.0.1:2"};
        // The second "--password" is the value of the first, so its ten bytes are masked and
        // "--username" after it is read as an option again.
        QTest::newRow("value that looks like an option")
            << start + QStringList{"--password", "--password", "--username", "root"}
            << start + QStringList{"--password", "**********", "--username", "root"};
        QTest::newRow("empty value") << start + QStringList{"--password=", "--username", "root"}
                                     << start + QStringList{"--password=", "--username", "root"};
        // The option is the last argument, so there is nothing after it to mask and the array must
        // not be read past its end.
        QTest::newRow("no value") << start + QStringList{"--password"} << start + QStringList{"--password"};
        // Names must match in full: "--passwords" is longer than the secret option,
        // "--ssl-private-key" is only the beginning of one, and "password" is here the value of
        // another option.
        QTest::newRow("other options alike")
            << start + QStringList{"--passwords", "a", "--username", "password", "--ssl-private-key", "k"}
            << start + QStringList{"--passwords", "a", "--username", "password", "--ssl-private-key", "k"};
    }
    void hideSecretValues()
    {
        QFETCH(QStringList, arguments);
        // Holds the bytes that argv points into, so it has to outlive the call and the reading
        // back.
        std::vector<QByteArray> bytes;
        for (const QString &argument : arguments)
            bytes.push_back(argument.toUtf8());
        // Filled in a second pass, once the byte arrays are complete, so that no later append can
        // move what the pointers refer to.
        std::vector<char *> argv;
        for (QByteArray &argument : bytes)
            argv.push_back(argument.data());
        // Unlike the array main receives, this one has no closing null pointer, so the count alone
        // marks its end.
        CommandLineArgs::hideSecretValues(int(argv.size()), argv.data());
        QStringList shown;
        // Each argument is read up to its terminating zero, so a mask shorter or longer than the
        // value would show here.
        for (const char *argument : argv)
            shown.append(QString::fromUtf8(argument));
        QTEST(shown, "shown");
    }
};

QTEST_GUILESS_MAIN(CommandLineArgsTest)
#include "CommandLineArgsTest.moc"

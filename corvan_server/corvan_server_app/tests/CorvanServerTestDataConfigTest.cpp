/*
 * Starts the server program as a child process with a configuration path it must refuse, then
 * checks how it ended and what it printed. The data function supplies one row per kind of bad
 * path, and the test function lays out a fresh temporary folder to match the row before the start.
 * The program is judged from outside only, by its exit and its two output channels.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A test-data configuration that cannot be used ends the start-up with
// status 1 before anything is written to the new database.
class CorvanServerTestDataConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesConfig_data()
    {
        QTest::addColumn<QString>("configPath");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");

        QTest::newRow("missing") << "missing.json" << QByteArray() << "Test data filler config not found:";
        QTest::newRow("folder") << "folder.json" << QByteArray() << "Test data filler config not found:";
        // The text breaks off after a comma with no closing brace, so the file is found and read
        // but cannot be parsed.
        QTest::newRow("malformed") << "filler.json" << QByteArray("{\"total_number_of_users\": 1,") << "Json parse error: ";
    }
    void refusesConfig()
    {
        QFETCH(QString, configPath);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir workingDir;
        if (configPath == QLatin1String("folder.json"))
            QVERIFY(QDir(workingDir.path()).mkdir(configPath));
        // The missing and folder rows carry no content, so no file is written for them.
        if (!content.isEmpty()) {
            // The file object's scope ends before the program starts, which closes the file and
            // flushes the content to disk.
            QFile file(workingDir.filePath(configPath));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QProcess program;
        program.setWorkingDirectory(workingDir.path());
        // The path is passed relative, so it leads to the prepared file only through the working
        // directory set above.
        program.start(QStringLiteral(CORVAN_SERVER_PROGRAM),
                      {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage-dir"),
                       QStringLiteral("storage"), QStringLiteral("--test-data-filler-config"), configPath});
        QVERIFY(program.waitForFinished(60000));
        const QString output = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        // Checked before the exit code, which means something only after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(output.contains(expected), qPrintable(output));
        // The path is told as the absolute one, resolved against the working folder.
        QVERIFY2(output.contains(workingDir.filePath(configPath)) || expected.startsWith(QLatin1String("Json")),
                 qPrintable(output));
        // No user was created: the administrator's password was never printed.
        QVERIFY2(!output.contains(QLatin1String("Initial password")), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(CorvanServerTestDataConfigTest)
#include "CorvanServerTestDataConfigTest.moc"

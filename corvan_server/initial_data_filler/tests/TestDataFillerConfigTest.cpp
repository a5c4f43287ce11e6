/*
 * Writes small JSON files into a temporary folder, reads them back through
 * TestDataFillerConfig::fromJsonConfigFile and compares the result with what each case expects.
 * The table-driven tests take their rows from the matching _data slot: readsKeys covers files that
 * give a config even if their values are unusable, refusesFile those that give none. The other
 * tests check the accessors and the handover of a config to TestDataFillerContext. They share one
 * temporary folder for the whole run, so a file written by one test or row is still there for the
 * next.
 */
#include "CorvanServer.h"
#include "TestDataFillerConfig.h"
#include "TestDataFillerContext.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using initial_data_filler_impl::TestDataFillerContext;

// The configuration file as read at start-up: keys, defaults and folder paths.
class TestDataFillerConfigTest : public QObject
{
    Q_OBJECT

private:
    // Removed with its content when the test object goes. Its path is also the base from which the
    // expected folder paths are built.
    QTemporaryDir m_dir;

    QString writeConfig(const QString &name, const QByteArray &json)
    {
        const QString path = m_dir.filePath(name);
        // QVERIFY does not fit here: on failure it leaves the function with a plain return, and
        // this one has to return a path. qFatal ends the whole run instead.
        if (!writeTestFile(path, json))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void readsKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        // The debug text, with %1 for the configuration's folder.
        QTest::addColumn<QString>("expected");

        // The text of a config in which nothing was set. A value of the wrong type or range has to
        // end here too, without the file being refused. It holds no %1, so the arg() call in
        // readsKeys leaves it unchanged.
        const QString zeros = QStringLiteral(
            "TestDataFillerConfig[m_charactersDirs=, m_publicRoomNamesDirs=, m_textsDirs=, m_attachmentsDirs=, "
            "m_totalNumberOfUsers=0, m_minUsersInPublicRoom=0, m_maxUsersInPublicRoom=0, "
            "m_numberOfPrivateRoomsPerUser=0, m_totalNumberOfPublicRooms=0, m_totalNumberOfTextMessages=0, "
            "m_totalNumberOfAttachments=0]");
        QTest::newRow("empty object") << QByteArray("{}") << zeros;
        // Valid JSON whose top level is not an object is still accepted and counts as having no
        // keys.
        QTest::newRow("array") << QByteArray("[1, 2]") << zeros;
        // 12.5 has to give 0, not 12: a number with a fraction is dropped, not rounded.
        QTest::newRow("fraction") << QByteArray(R"({"total_number_of_users": 12.5})") << zeros;
        QTest::newRow("string") << QByteArray(R"({"total_number_of_users": "12"})") << zeros;
        QTest::newRow("null") << QByteArray(R"({"total_number_of_users": null})") << zeros;
        // One above the largest int, and in the next row one below the smallest: both give 0
        // instead of wrapping around or being clamped. The two limits themselves are read in full
        // under "all keys".
        QTest::newRow("above 32 bits") << QByteArray(R"({"total_number_of_users": 2147483648})") << zeros;
        QTest::newRow("below 32 bits") << QByteArray(R"({"total_number_of_users": -2147483649})") << zeros;
        QTest::newRow("folder not a list") << QByteArray(R"({"characters_dirs": "pictures"})") << zeros;
        QTest::newRow("unknown key") << QByteArray(R"({"total_number_of_rooms": 3})") << zeros;

        // List entries are joined to the configuration's folder even when they start with a slash,
        // so "/pictures" becomes "%1//pictures". The number 7 among the attachment folders counts
        // as an empty name and leaves "%1/" instead of vanishing. 3.0 and 1e6 are whole numbers in
        // another notation and are read as 3 and 1000000. Negative counts are kept as they are.
        QTest::newRow("all keys")
            << QByteArray(R"({"characters_dirs": ["characters", "/pictures"],
                              "public_room_names_dirs": ["names"],
                              "texts_dirs": ["texts", "more/texts"],
                              "attachments_dirs": [7, "files"],
                              "total_number_of_users": 10000,
                              "min_users_in_public_room": -2,
                              "max_users_in_public_room": 2147483647,
                              "number_of_private_rooms_per_user": 3.0,
                              "total_number_of_public_rooms": 1000,
                              "total_number_of_text_messages": 1e6,
                              "total_number_of_attachments": -2147483648})")
            << QStringLiteral("TestDataFillerConfig[m_charactersDirs=%1/characters, %1//pictures, "
                              "m_publicRoomNamesDirs=%1/names, m_textsDirs=%1/texts, %1/more/texts, "
                              "m_attachmentsDirs=%1/, %1/files, m_totalNumberOfUsers=10000, "
                              "m_minUsersInPublicRoom=-2, m_maxUsersInPublicRoom=2147483647, "
                              "m_numberOfPrivateRoomsPerUser=3, m_totalNumberOfPublicRooms=1000, "
                              "m_totalNumberOfTextMessages=1000000, m_totalNumberOfAttachments=-2147483648]");
    }
    void readsKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        // Each row writes to the same name, so the new text has to replace that of the row before.
        const std::optional<TestDataFillerConfig> config =
            TestDataFillerConfig::fromJsonConfigFile(writeConfig(QStringLiteral("filler.json"), json));
        QVERIFY(config);
        // One arg() call replaces every %1 in the text, so a row may name the folder several
        // times.
        QCOMPARE(config->toString(), expected.arg(m_dir.path()));
    }

    // A file that cannot be used gives nothing, with the reason, and the
    // start-up ends on it.
    void refusesFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");

        // With no content given, refusesFile creates nothing and the path does not exist.
        QTest::newRow("missing") << "missing.json" << QByteArray() << "Test data filler config not found:";
        // A path that exists but is a folder is reported like a missing one.
        QTest::newRow("folder") << "folder.json" << QByteArray() << "Test data filler config not found:";
        QTest::newRow("malformed") << "malformed.json" << QByteArray(R"({"total_number_of_users": 1,)")
                                   << "Json parse error: ";
    }
    void refusesFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        if (name == QLatin1String("folder.json"))
            QVERIFY(QDir(m_dir.path()).mkpath(name));
        else if (!json.isEmpty())
            writeConfig(name, json);
        // Has to be registered before the call that logs. The test also fails when no critical
        // message starting with the reason arrives, so the row checks the log text as well as the
        // empty result. The reason serves as a pattern: special characters in a new row would need
        // escaping.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^") + reason));
        QVERIFY(!TestDataFillerConfig::fromJsonConfigFile(m_dir.filePath(name)));
    }

    void accessorsGiveFields()
    {
        // The numbers and folder names all differ, so an accessor that returns a neighbouring
        // field is noticed. value() throws if the file was refused.
        const TestDataFillerConfig config = TestDataFillerConfig::fromJsonConfigFile(
            writeConfig(QStringLiteral("accessors.json"),
                        R"({"characters_dirs": ["c"], "public_room_names_dirs": ["n"], "texts_dirs": ["t"],
                            "attachments_dirs": ["a"], "total_number_of_users": 1, "min_users_in_public_room": 2,
                            "max_users_in_public_room": 3, "number_of_private_rooms_per_user": 4,
                            "total_number_of_public_rooms": 5, "total_number_of_text_messages": 6,
                            "total_number_of_attachments": 7})"))
                                                .value();
        const QString dir = m_dir.path();
        QCOMPARE(config.charactersDirs(), QStringList{dir + QStringLiteral("/c")});
        QCOMPARE(config.publicRoomNamesDirs(), QStringList{dir + QStringLiteral("/n")});
        QCOMPARE(config.textsDirs(), QStringList{dir + QStringLiteral("/t")});
        QCOMPARE(config.attachmentsDirs(), QStringList{dir + QStringLiteral("/a")});
        const QList<int> numbers{config.totalNumberOfUsers(),          config.minUsersInPublicRoom(),
                                 config.maxUsersInPublicRoom(),        config.numberOfPrivateRoomsPerUser(),
                                 config.totalNumberOfPublicRooms(),    config.totalNumberOfTextMessages(),
                                 config.totalNumberOfAttachments()};
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    }

    // A relative path names the file below the current folder; its folders become absolute.
    void contextResolvesRelativePath()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("cfg")));
        writeConfig(QStringLiteral("cfg/relative.json"), R"({"texts_dirs": ["texts"], "total_number_of_users": 4})");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const std::optional<TestDataFillerConfig> config =
            TestDataFillerConfig::fromJsonConfigFile(QStringLiteral("cfg/relative.json"));
        // Restored before the check below, because a failing QVERIFY returns at once and would
        // leave the later tests in the wrong folder.
        QDir::setCurrent(previous);
        QVERIFY(config);
        // The current folder is already the old one here. The context's folder stays the relative
        // "cfg", while the text folders are still right because they were made absolute during
        // reading.
        TestDataFillerContext context(QFileInfo(QStringLiteral("cfg/relative.json")).dir(), *config, nullptr);
        QCOMPARE(context.configDir().path(), QStringLiteral("cfg"));
        QCOMPARE(context.config().textsDirs(), QStringList{m_dir.filePath(QStringLiteral("cfg/texts"))});
        QCOMPARE(context.config().totalNumberOfUsers(), 4);
        QCOMPARE(context.server(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDataFillerConfigTest)
#include "TestDataFillerConfigTest.moc"

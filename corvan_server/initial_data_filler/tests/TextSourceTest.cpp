/*
 * Builds a small tree of folders and files for each case, hands the folders to a TextSource and
 * compares the texts from repeated nextText() calls with the expected sequence. The rows show that
 * lines are trimmed, blank ones skipped, files read in turn and then from the start again, and
 * that an empty string stands for "no text". The last test removes a file after the source has
 * begun to use its folders.
 */
#include "TestFiles.h"
#include "TextSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using initial_data_filler_impl::TextSource;

// The texts handed out, over folders generated for each case.
class TextSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void givesTexts_data()
    {
        // Each entry "path<TAB>content"; a path ending in "/" is a folder.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("blank lines skipped, file read again")
            << QStringList{"t/one.txt\ta\n\n  b \t\n"} << QStringList{"t"}
            << QStringList{"a", "b", "a", "b", "a"};
        // A Windows line end is stripped, and a last line without a line end still counts. The
        // files follow the order of the folders.
        QTest::newRow("two files in turn")
            << QStringList{"t/1/first.txt\tf1\r\nf2", "t/2/second.txt\ts1\n"} << QStringList{"t/1", "t/2"}
            << QStringList{"f1", "f2", "s1", "f1", "f2", "s1"};
        // The folder named "texts.txt" must not be taken for a text file, though its suffix
        // matches.
        QTest::newRow("upper-case suffix read, others not")
            << QStringList{"t/notes.TXT\tupper", "t/notes.txt.old\told", "t/texts.txt/", "t/texts.txt/inner.md\tmd"}
            << QStringList{"t"} << QStringList{"upper", "upper"};
        QTest::newRow("utf-8") << QStringList{"t/u.txt\t\u00e9t\u00e9 \U0001F600"} << QStringList{"t"}
                               << QStringList{"\u00e9t\u00e9 \U0001F600"};
        // A folder that does not exist is tolerated, like one without text files.
        QTest::newRow("no text file") << QStringList{"t/a.md\tx"} << QStringList{"t", "missing"}
                                      << QStringList{"", ""};
        QTest::newRow("empty file") << QStringList{"t/e.txt\t"} << QStringList{"t"} << QStringList{"", ""};
        // Ten attempts end the call; the next call goes on where it stopped.
        QTest::newRow("ten blank lines")
            << QStringList{"t/b.txt\tx\n" + QString(QStringLiteral("\n")).repeated(10) + "y\n"}
            << QStringList{"t"} << QStringList{"x", "", "y", "x"};
    }
    void givesTexts()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, dirs);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const QString &entry : entries) {
            // The path is what precedes the first tab. Later tabs belong to the content, as in "
            // b \t" above, since section() from field 1 on keeps them.
            const QString path = dir.filePath(entry.section(QLatin1Char('\t'), 0, 0));
            if (path.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(path));
                continue;
            }
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(writeTestFile(path, entry.section(QLatin1Char('\t'), 1).toUtf8()));
        }
        QStringList absoluteDirs;
        for (const QString &relative : dirs)
            absoluteDirs.append(dir.filePath(relative));

        TextSource source(absoluteDirs);
        QStringList texts;
        // Asks as often as the row expects, so starting over is tested too. With ten blank lines
        // the first call gives "x", the second uses up its ten attempts and gives "", the third
        // gives "y" and the fourth is back at "x".
        for (qsizetype i = 0; i < expected.size(); ++i)
            texts.append(source.nextText());
        QCOMPARE(texts, expected);
    }

    // A file that goes away ends the texts: no other file is tried.
    void unreadableFileEndsTexts()
    {
        QTemporaryDir dir;
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
            QVERIFY(QDir(dir.path()).mkdir(name));
            QVERIFY(writeTestFile(dir.filePath(name + QStringLiteral("/t.txt")), name.toUtf8()));
        }
        TextSource source({dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))});
        QCOMPARE(source.nextText(), QStringLiteral("a"));
        // Removed only after the source was built and used: the error expected below names this
        // file, so its path must have been noted earlier.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("b/t.txt"))));
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable(QStringLiteral("Cannot open file for reading: \"%1\"")
                                            .arg(dir.filePath(QStringLiteral("b/t.txt")))));
        QCOMPARE(source.nextText(), QString());
        // Still empty, although a/t.txt could be read again: the failure is lasting.
        QCOMPARE(source.nextText(), QString());
    }
};

QTEST_GUILESS_MAIN(TextSourceTest)
#include "TextSourceTest.moc"

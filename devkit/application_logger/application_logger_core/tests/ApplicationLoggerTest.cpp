/*
 * Drives the process-wide logger through Qt's message functions and compares its three outlets:
 * console, the in-memory tail read by recentLogText(), and the logEvent signal. A typical test
 * empties the tail, starts a spy and a console capture, logs through logAt() with an invented
 * source position, and expects the outlets to agree byte for byte. The logger keeps its state
 * between tests, so init() restores a plain console configuration before each one, and tests that
 * compare the whole tail call clearTail() first.
 */
#include "ApplicationDataDirectory.h"
#include "ApplicationLogger.h"
#include "ApplicationLoggerImpl.h"
#include "ConsoleCapture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

using application_logger_impl::ApplicationLoggerImpl;

namespace {

// Full signatures as GCC reports them. The output shortens this one to "Foo::bar", dropping return
// type, outer namespace and parameters.
const char *const FooBar = "void ns::Foo::bar(int)";
// Shortens to "Bar::foo", which gives the filter tests a name that "Foo*" does not match.
const char *const BarFoo = "void ns::Bar::foo(int)";

// Logs with an invented context, so that function, line and category in the output are known
// beforehand. QMessageLogger keeps the pointers it is given, so the strings must live until the
// call ends, which they do here.
void logAt(QtMsgType type, const char *function, int line, const QByteArray &text, const char *category = "default")
{
    const QMessageLogger logger("Foo.cpp", line, function, category);
    switch (type) {
    case QtDebugMsg:
        // The text goes through "%s", so a percent sign in it is not read as a format, and unlike
        // a stream it adds no quotes.
        logger.debug("%s", text.constData());
        break;
    case QtInfoMsg:
        logger.info("%s", text.constData());
        break;
    case QtWarningMsg:
        logger.warning("%s", text.constData());
        break;
    case QtCriticalMsg:
        logger.critical("%s", text.constData());
        break;
    case QtFatalMsg:
        QFAIL("a fatal message ends the process");
    }
}

// Console output without log files. The size 0 is raised to the minimum by the constructor and has
// no effect while file output is off.
ApplicationLoggerConfig consoleConfig(LogSeverity maxSeverity = LogSeverity::Debug, bool filterEnabled = false,
                                      const QString &filterText = QString())
{
    return ApplicationLoggerConfig(true, false, maxSeverity, 0, 1, filterEnabled, filterText, QString());
}

// Matches one output line: the local time, then the given rest, then CR LF.
bool isLine(const QByteArray &bytes, const QByteArray &rest)
{
    // The stamp "12:34:56:789 " has 13 characters with its trailing space.
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d $"));
    // The exact length is part of the check: 13 for the stamp, the rest, and 2 for CR LF. A second
    // line or a stray byte therefore fails, and the later comparisons stay within the bytes.
    return bytes.size() == 13 + rest.size() + 2 && time.match(QString::fromLatin1(bytes.left(13))).hasMatch()
        && bytes.mid(13, rest.size()) == rest && bytes.endsWith("\r\n");
}

} // namespace

class ApplicationLoggerTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_appData;
    ApplicationLogger *m_logger = nullptr;

    // Puts a configuration in place without its report reaching the test's console.
    void apply(const ApplicationLoggerConfig &config)
    {
        ConsoleCapture capture;
        m_logger->setConfig(config);
    }

    // A line longer than the tail's limit pushes every line out, itself included.
    void clearTail()
    {
        ConsoleCapture capture;
        // The text alone has the size of the limit, so stamp, severity and name push the line past
        // it. The configuration in place must let info lines through, or nothing is cleared;
        // init() provides for that.
        logAt(QtInfoMsg, FooBar, 1, QByteArray(ApplicationLoggerImpl::MaxRecentLogSize, 'x'));
    }

private slots:
    void initTestCase()
    {
        // Sends QStandardPaths to its test locations, so paths taken from there do not touch the
        // user's real data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_appData.isValid());
        // Set before the logger is first fetched, so that its folders resolve below the temporary
        // one.
        application_logger_impl::ApplicationDataDirectory::setPath(m_appData.path());
        m_logger = ApplicationLogger::instance();
        QCOMPARE(ApplicationLogger::instance(), m_logger);
    }

    // QTest runs this before each row. It undoes severity, filter and output switches that an
    // earlier test left behind.
    void init() { apply(consoleConfig()); }

    // Debug and info belong on stdout, warning and critical on stderr. "rest" is the line after
    // the stamp and without its CR LF.
    void outputLine_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("toStdout");
        QTest::addColumn<QByteArray>("rest");
        QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("default") << QByteArray(FooBar) << 12
                               << QByteArray("hello") << true << QByteArray("DEBUG Foo::bar:12 - hello");
        QTest::newRow("info") << int(QtInfoMsg) << QByteArray("default") << QByteArray(FooBar) << 3
                              << QByteArray("a b") << true << QByteArray("INFO Foo::bar:3 - a b");
        QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("default") << QByteArray(FooBar) << 4
                                 << QByteArray("w") << false << QByteArray("WARNING Foo::bar:4 - w");
        QTest::newRow("critical") << int(QtCriticalMsg) << QByteArray("default") << QByteArray(FooBar) << 5
                                  << QByteArray("c") << false << QByteArray("CRITICAL Foo::bar:5 - c");
        // With a namespace, a class and parameters that name another type, just class and method
        // remain.
        QTest::newRow("gcc method signature")
            << int(QtInfoMsg) << QByteArray("default")
            << QByteArray("void application_logger_impl::ApplicationLoggerImpl::setConfig(const ApplicationLoggerConfig&)")
            << 90 << QByteArray("x") << true << QByteArray("INFO ApplicationLoggerImpl::setConfig:90 - x");
        // A free function has no class to cut at, so its return type stays: "int main". The [pre]
        // tags vanish from the line while the UTF-8 bytes pass through unchanged.
        QTest::newRow("utf-8 and pre tags")
            << int(QtInfoMsg) << QByteArray("default") << QByteArray("int main(int, char**)") << 1
            << QByteArray("[pre]gr\xc3\xbc\xc3\x9f[/pre]") << true << QByteArray("INFO int main:1 - gr\xc3\xbc\xc3\x9f");
    }

    void outputLine()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QByteArray, function);
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(bool, toStdout);
        QFETCH(QByteArray, rest);

        // Done before the spy and the capture exist, so that the filler line is in neither and the
        // tail holds just the line under test.
        clearTail();
        QSignalSpy spy(m_logger, &ApplicationLogger::logEvent);
        ConsoleCapture capture;
        logAt(QtMsgType(type), function.constData(), line, text, category.constData());
        // Info and debug lines are flushed at once; stderr has no buffer.
        const QByteArray written = toStdout ? capture.out() : capture.err();
        capture.stop();

        QVERIFY2(isLine(written, rest), written.constData());
        // The other stream must stay empty, so a line sent to both would be noticed.
        QCOMPARE(toStdout ? capture.err() : capture.out(), QByteArray());
        QCOMPARE(m_logger->recentLogText(-1).toUtf8(), written);
        QCOMPARE(spy.count(), 1);
        // The first argument of the first recorded signal.
        const LogEvent event = spy.at(0).at(0).value<LogEvent>();
        QCOMPARE(event.m_severity, LogEvent::severityFor(QtMsgType(type)));
        QCOMPARE(event.m_category, QString::fromLatin1(category));
        QCOMPARE(event.m_file, QStringLiteral("Foo.cpp"));
        QCOMPARE(event.m_function, QString::fromLatin1(function));
        QCOMPARE(event.m_line, line);
        // The event keeps the message as it was logged, tags included; they are taken out when the
        // line is made.
        QCOMPARE(event.m_message, QString::fromUtf8(text));
        // lineBytes() gives the line without its ending, so CR LF is added for the comparison.
        QCOMPARE(event.lineBytes() + "\r\n", written);
    }

    // QDebug quotes a QString and escapes what is in it. The logger turns the escapes back into
    // real characters: the tab and inner quotes return, the line feed becomes CR LF, and the outer
    // quotes stay.
    void debugStreamEscapesAreUndone()
    {
        ConsoleCapture capture;
        QMessageLogger("Foo.cpp", 8, FooBar).info() << "text:" << QStringLiteral("a\nb\t\"q\"");
        QVERIFY2(isLine(capture.out(), "INFO Foo::bar:8 - text: \"a\r\nb\t\"q\"\""), capture.out().constData());
    }

    // Severities are given as numbers, where a smaller one is graver: 1 is critical, 2 warning and
    // 4 debug. A line comes out when its severity is at or below the maximum and, with the filter
    // on, a pattern matches its short name.
    void severityAndFilter_data()
    {
        QTest::addColumn<int>("maxSeverity");
        QTest::addColumn<bool>("filterEnabled");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<bool>("output");
        // One commented pattern, one pattern with blanks around it, and empty lines; "Foo*" is
        // what remains.
        const QString threeLines = QStringLiteral("# Bar*\n  Foo*  \n\n");
        QTest::newRow("debug above warning") << 2 << false << "" << int(QtDebugMsg) << QByteArray(FooBar) << false;
        QTest::newRow("info above warning") << 2 << false << "" << int(QtInfoMsg) << QByteArray(FooBar) << false;
        QTest::newRow("warning at warning") << 2 << false << "" << int(QtWarningMsg) << QByteArray(FooBar) << true;
        QTest::newRow("critical below warning") << 2 << false << "" << int(QtCriticalMsg) << QByteArray(FooBar) << true;
        QTest::newRow("warning above critical") << 1 << false << "" << int(QtWarningMsg) << QByteArray(FooBar) << false;
        QTest::newRow("debug at debug") << 4 << false << "" << int(QtDebugMsg) << QByteArray(FooBar) << true;
        QTest::newRow("filter selects") << 4 << true << threeLines << int(QtInfoMsg) << QByteArray(FooBar) << true;
        QTest::newRow("commented pattern") << 4 << true << threeLines << int(QtInfoMsg) << QByteArray(BarFoo) << false;
        // An enabled filter without patterns lets nothing through, not even a critical message.
        QTest::newRow("filter without patterns") << 4 << true << "# none\n\n" << int(QtCriticalMsg)
                                                 << QByteArray(FooBar) << false;
        QTest::newRow("filter off") << 4 << false << "Foo*" << int(QtInfoMsg) << QByteArray(BarFoo) << true;
        // A lone CR separates patterns too; otherwise "Bar*" would be part of the first pattern
        // and not match.
        QTest::newRow("cr separated patterns") << 4 << true << "Baz*\rBar*" << int(QtInfoMsg) << QByteArray(BarFoo)
                                               << true;
        // Both conditions must hold: the name matches, but info is above the maximum of 2.
        QTest::newRow("filter passes, severity does not")
            << 2 << true << "Foo*" << int(QtInfoMsg) << QByteArray(FooBar) << false;
    }

    void severityAndFilter()
    {
        QFETCH(int, maxSeverity);
        QFETCH(bool, filterEnabled);
        QFETCH(QString, filterText);
        QFETCH(int, type);
        QFETCH(QByteArray, function);
        QFETCH(bool, output);

        clearTail();
        apply(consoleConfig(LogSeverity(maxSeverity), filterEnabled, filterText));
        // Taken after apply(), since changing the configuration may itself add lines to the tail.
        const QString before = m_logger->recentLogText(-1);
        QSignalSpy spy(m_logger, &ApplicationLogger::logEvent);
        ConsoleCapture capture;
        logAt(QtMsgType(type), function.constData(), 1, "message");
        capture.stop();

        const QByteArray console = capture.out() + capture.err();
        QCOMPARE(console.contains(" - message\r\n"), output);
        // The tail grows by exactly what the console received, or by nothing when the line was
        // held back.
        QCOMPARE(m_logger->recentLogText(-1).toUtf8(), before.toUtf8() + (output ? console : QByteArray()));
        QCOMPARE(spy.count(), output ? 1 : 0);
    }

    // Switching the console off silences just that outlet; the tail still receives the line. Only
    // its end is compared, as lines about the configuration may come before it.
    void consoleOutputOff()
    {
        clearTail();
        apply(ApplicationLoggerConfig(false, false, LogSeverity::Debug, 0, 1, false, QString(), QString()));
        ConsoleCapture capture;
        logAt(QtWarningMsg, FooBar, 2, "quiet");
        capture.stop();
        QCOMPARE(capture.out() + capture.err(), QByteArray());
        QVERIFY(m_logger->recentLogText(-1).endsWith(QStringLiteral("WARNING Foo::bar:2 - quiet\r\n")));
    }

    // Patterns are case-sensitive wildcards tied to the start of the short name but not to its
    // end, so "Foo" matches "Foo::bar" while "oo" does not.
    void filterMatching_data()
    {
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix with star") << "Foo*" << "Foo::bar" << true;
        QTest::newRow("match must start at 0") << "oo" << "Foo::bar" << false;
        QTest::newRow("question mark") << "?oo*" << "Foo::bar" << true;
        // A calling convention in front is part of the short name, so a pattern needs a leading
        // star to get past it.
        QTest::newRow("calling convention in front") << "Foo*" << "__cdecl Foo::bar" << false;
        QTest::newRow("leading star") << "*bar" << "__cdecl Foo::bar" << true;
        QTest::newRow("prefix without star") << "Foo" << "Foo::bar" << true;
        QTest::newRow("character class") << "[BF]oo::bar" << "Foo::bar" << true;
        QTest::newRow("character class misses") << "[BG]oo::bar" << "Foo::bar" << false;
        QTest::newRow("case-sensitive") << "foo*" << "Foo::bar" << false;
        QTest::newRow("second pattern") << "Baz*\r\nFoo::*" << "Foo::bar" << true;
        // The name begins with '#' as well, so this would match if the comment line were taken as
        // a pattern.
        QTest::newRow("comment is no pattern") << "#Foo*" << "#Foo::bar" << false;
        QTest::newRow("no patterns") << "" << "Foo::bar" << false;
    }

    void filterMatching()
    {
        QFETCH(QString, filterText);
        QFETCH(QString, shortName);
        QFETCH(bool, matches);
        // Calls the two functions directly, so a failure here points at the matching and not at
        // the logger around it.
        QCOMPARE(application_logger_impl::matchesFilters(application_logger_impl::buildFilters(filterText), shortName),
                 matches);
    }

    // Of five lines, the comment and the two empty ones are dropped and blanks and tabs are
    // trimmed. That leaves "Foo*" and "?x", in their order, and the last one counts without a line
    // end.
    void filterCompilation()
    {
        const QList<QRegExp> filters =
            application_logger_impl::buildFilters(QStringLiteral("# Bar*\r\n \t Foo*  \r\n\r\n\n?x"));
        QCOMPARE(filters.size(), 2);
        QCOMPARE(filters.at(0).pattern(), QStringLiteral("Foo*"));
        QCOMPARE(filters.at(1).pattern(), QStringLiteral("?x"));
    }

    // Three stages share one capture: file output is switched on, an equal configuration is set
    // twice, and file output is switched off. The middle stage must stay silent.
    void setConfigReportsChanges()
    {
        QTemporaryDir logs;
        QVERIFY(logs.isValid());
        ApplicationLoggerConfig withFiles(true, true, LogSeverity::Info, 0, 3, false, QString(), logs.path());
        clearTail();
        ConsoleCapture capture;
        m_logger->setConfig(withFiles);
        const QByteArray enabled = capture.out();
        ApplicationLoggerConfig sameButNull = withFiles;
        // The null flag does not count in the comparison, so this is no change.
        sameButNull.m_isNull = true;
        m_logger->setConfig(sameButNull);
        m_logger->setConfig(withFiles);
        const QByteArray afterSame = capture.out();
        m_logger->setConfig(consoleConfig(LogSeverity::Info));
        const QByteArray all = capture.out();
        capture.stop();

        QCOMPARE(m_logger->config(), consoleConfig(LogSeverity::Info));
        QCOMPARE(afterSame, enabled);
        // The source line number is left open as \d+, because it moves with edits to setConfig().
        static const QRegularExpression lineForm(
            QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d INFO ApplicationLoggerImpl::setConfig:\\d+ - (.*)$"));
        QStringList messages;
        for (const QByteArray &line : all.split('\n')) {
            if (line.isEmpty())
                continue;
            QVERIFY2(line.endsWith('\r'), line.constData());
            const QRegularExpressionMatch match = lineForm.match(QString::fromUtf8(line.chopped(1)));
            QVERIFY2(match.hasMatch(), line.constData());
            messages.append(match.captured(1));
        }
        // Three lines for switching on (state, logs folder, crash folder) and two for switching
        // off, where the logs folder is not mentioned.
        QCOMPARE(messages.size(), 5);
        QCOMPARE(messages.at(0), QStringLiteral("Logs write to a log files are:  ENABLED"));
        QVERIFY(messages.at(1).startsWith(QStringLiteral("Current Logs directory:  \"")));
        QVERIFY(messages.at(2).startsWith(QStringLiteral("Current Crash Reports directory:  \"")));
        QCOMPARE(messages.at(3), QStringLiteral("Logs write to a log files are:  DISABLED"));
        QVERIFY(messages.at(4).startsWith(QStringLiteral("Current Crash Reports directory:  \"")));
        // The configuration report takes the same way as other lines, so the tail holds it too.
        QCOMPARE(m_logger->recentLogText(-1).toUtf8(), all);
    }

    // A limit takes bytes from the front of the tail, where the oldest lines are. A negative one
    // returns everything, and so does one larger than what is held.
    void recentLogTextTakesTheOldestBytes_data()
    {
        QTest::addColumn<int>("maximumLength");
        QTest::addColumn<int>("expectedLength"); // -1: everything
        QTest::newRow("first ten") << 10 << 10;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -1 << -1;
        QTest::newRow("larger than the tail") << 1000000 << -1;
    }

    void recentLogTextTakesTheOldestBytes()
    {
        QFETCH(int, maximumLength);
        QFETCH(int, expectedLength);
        clearTail();
        // Makes sure that clearTail() really leaves nothing, which other tests rely on.
        QCOMPARE(m_logger->recentLogText(-1), QString());
        ConsoleCapture capture;
        logAt(QtInfoMsg, FooBar, 1, "first");
        logAt(QtDebugMsg, BarFoo, 2, "second");
        capture.stop();
        const QByteArray all = capture.out();
        QVERIFY(all.contains("first") && all.contains("second"));
        // Ten bytes end inside the first line's time stamp, "hh:mm:ss:z", so the limit cuts by
        // bytes and not at line ends.
        QCOMPARE(m_logger->recentLogText(maximumLength).toUtf8(), expectedLength < 0 ? all : all.left(expectedLength));
    }

    void tailDropsTheOldestLines()
    {
        clearTail();
        // Two such texts fill four fifths of the tail and fit with their prefixes. A third would
        // make six fifths, so the first line has to go.
        const int size = ApplicationLoggerImpl::MaxRecentLogSize * 2 / 5;
        ConsoleCapture capture;
        logAt(QtInfoMsg, FooBar, 1, QByteArray(size, 'a'));
        logAt(QtInfoMsg, FooBar, 2, QByteArray(size, 'b'));
        // Read before the third line, to show that the first two really were held together.
        const QString two = m_logger->recentLogText(-1);
        logAt(QtInfoMsg, FooBar, 3, QByteArray(size, 'c'));
        capture.stop();
        QVERIFY(two.contains(QStringLiteral("aaa")) && two.contains(QStringLiteral("bbb")));
        const QString tail = m_logger->recentLogText(-1);
        QVERIFY(!tail.contains(QStringLiteral("aaa")));
        // Begins at the line's own prefix, which shows that the second line was not cut when the
        // first was dropped.
        QVERIFY(tail.contains(QStringLiteral("Foo::bar:2 - bbb")));
        QVERIFY(tail.endsWith(QStringLiteral("ccc\r\n")));
        QVERIFY(tail.size() <= ApplicationLoggerImpl::MaxRecentLogSize);
    }

    void tailKeepsTheNewestWholeLines_data()
    {
        QTest::addColumn<int>("textSize");
        QTest::newRow("short lines") << 100;
        QTest::newRow("a page and a bit") << 4097;
        // Three texts alone would just fill the tail; with their prefixes and line ends two lines
        // fit.
        QTest::newRow("a third of the tail") << int(ApplicationLoggerImpl::MaxRecentLogSize / 3);
        // Stamp, severity, name, a one-digit number and CR LF take 33 bytes, so the line stays 7
        // below the limit and is held alone.
        QTest::newRow("the whole tail") << int(ApplicationLoggerImpl::MaxRecentLogSize) - 40;
    }

    // Lines of one size, three tails' worth, wrap the tail more than once:
    // what it holds are the newest lines that fit whole, oldest first.
    void tailKeepsTheNewestWholeLines()
    {
        QFETCH(int, textSize);
        clearTail();
        ConsoleCapture capture;
        // The texts alone exceed three times the limit; rounding down is made up for by the extra
        // line.
        const qsizetype lines = ApplicationLoggerImpl::MaxRecentLogSize * 3 / textSize + 1;
        // Line number and letter change from line to line, so a wrong or misplaced line shows in
        // the comparison.
        for (qsizetype i = 0; i < lines; ++i)
            logAt(QtInfoMsg, FooBar, int(i), QByteArray(textSize, char('a' + i % 26)));
        capture.stop();
        const QByteArray all = capture.out();
        QByteArray expected;
        // Rebuilds the expected tail from the console output, walking back from its end one line
        // at a time.
        qsizetype from = all.size();
        while (from > 0) {
            // "from" lies just behind a CR LF, so the search starts at from - 3 to pass over that
            // one and find the end of the line before. The output is about three tails long, so
            // the size check ends the walk before the first line is reached.
            const qsizetype lineStart = all.lastIndexOf("\r\n", from - 3) + 2;
            // A line is taken whole or not at all, and the first that does not fit ends the walk,
            // since older ones may not follow a gap.
            if (from - lineStart + expected.size() > ApplicationLoggerImpl::MaxRecentLogSize)
                break;
            expected.prepend(all.mid(lineStart, from - lineStart));
            from = lineStart;
        }
        // Keeps the comparison below from passing on two empty texts.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(m_logger->recentLogText(-1).toUtf8(), expected);
        // The limit must also take the oldest bytes when the stored lines have wrapped around.
        QCOMPARE(m_logger->recentLogText(textSize).toUtf8(), expected.left(textSize));
    }

    // The direct connection runs the slot inside the logging call. The logger must therefore not
    // hold a lock that recentLogText() needs while it emits, or this test would hang.
    void slotMayUseTheLogger()
    {
        clearTail();
        QString tailSeenBySlot;
        const QMetaObject::Connection connection =
            connect(m_logger, &ApplicationLogger::logEvent, this,
                    [&](const LogEvent &) { tailSeenBySlot = m_logger->recentLogText(-1); }, Qt::DirectConnection);
        ConsoleCapture capture;
        logAt(QtInfoMsg, FooBar, 1, "outer");
        capture.stop();
        // The lambda refers to a local variable, so the connection must be gone before this
        // function returns.
        disconnect(connection);
        // The line is already in the tail and on the console when the signal arrives.
        QCOMPARE(tailSeenBySlot.toUtf8(), capture.out());
    }

    void threadsKeepOneOrder()
    {
        // 4 x 200 = 800 lines of at most 37 bytes make no more than 29600 bytes. The tail must
        // hold them all for the comparison below, so mind its limit when raising these numbers.
        constexpr int threadCount = 4;
        constexpr int linesPerThread = 200;
        clearTail();
        ConsoleCapture capture;
        QList<QThread *> threads;
        for (int t = 0; t < threadCount; ++t) {
            // The thread number is captured by value, as the loop variable changes while the
            // thread runs. It becomes the line number in the output and identifies the writer
            // there.
            threads.append(QThread::create([t] {
                for (int i = 0; i < linesPerThread; ++i)
                    logAt(i % 2 ? QtInfoMsg : QtDebugMsg, FooBar, t, QByteArray::number(i));
            }));
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            // The time limit of 60 seconds turns a deadlock into a failure instead of an endless
            // wait.
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        capture.stop();

        const QByteArray console = capture.out();
        // Console and tail were written under one lock, so they agree line for line.
        QCOMPARE(m_logger->recentLogText(-1).toUtf8(), console);
        QList<QByteArray> lines = console.split('\n');
        // The piece after the last LF must be empty, so the output ends with a complete line.
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.size(), threadCount * linesPerThread);
        // The number expected next from each thread. Threads may interleave freely, but the lines
        // of one thread must count 0, 1, 2 and so on without a gap.
        QList<int> next(threadCount, 0);
        // A single digit is enough for the thread number while there are at most ten threads. The
        // CR is part of the pattern because the split removed just the LF.
        static const QRegularExpression lineForm(
            QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d (INFO|DEBUG) Foo::bar:(\\d) - (\\d+)\r$"));
        for (const QByteArray &line : lines) {
            const QRegularExpressionMatch match = lineForm.match(QString::fromUtf8(line));
            QVERIFY2(match.hasMatch(), line.constData());
            const int thread = match.captured(2).toInt();
            QCOMPARE(match.captured(3).toInt(), next[thread]++);
        }
    }
};

QTEST_GUILESS_MAIN(ApplicationLoggerTest)
#include "ApplicationLoggerTest.moc"

/*
 * Checks how a Qt message becomes a LogEvent and how the event becomes the bytes of a log line.
 * The tests follow that path: the message type gives the severity, context and text are copied
 * with written-out escapes undone, the function signature is shortened, and the parts are joined
 * behind the local time of day. All but fromQtMessageCopiesContext run over a table of rows filled
 * by the matching _data function. initTestCase must set the time zone first, since the expected
 * lines contain local times.
 */
#include "LogEvent.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

class LogEventTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A fixed zone 3:30 east of UTC (no zone database needed), so the
        // expected times show that lines use local time.
        qputenv("TZ", "XST-03:30");
        // Makes the C library take up the new TZ value. POSIX counts offsets west of UTC as
        // positive, so the minus sign in the string means 3:30 ahead of UTC.
        tzset();
    }

    // Severities count down in weight from 0, fatal, to 4, debug. QtMsgType has another order,
    // with QtInfoMsg as its highest value, so the number cannot simply be cast or reversed.
    void severityFromMessageType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("severity");
        QTest::newRow("debug") << int(QtDebugMsg) << 4;
        QTest::newRow("info") << int(QtInfoMsg) << 3;
        QTest::newRow("warning") << int(QtWarningMsg) << 2;
        QTest::newRow("critical") << int(QtCriticalMsg) << 1;
        QTest::newRow("fatal") << int(QtFatalMsg) << 0;
        // 99 is no QtMsgType; an unknown type is treated as debug, the least severe level.
        QTest::newRow("unknown") << 99 << 4;
    }

    void severityFromMessageType()
    {
        QFETCH(int, type);
        QFETCH(int, severity);
        const QMessageLogContext context("f.cpp", 1, "void f()", "default");
        QCOMPARE(LogEvent::fromQtMessage(QtMsgType(type), context, QString()).m_severity.value(), severity);
    }

    void fromQtMessageCopiesContext()
    {
        // The context only keeps the pointers it is given, whereas the event's fields are compared
        // as strings of their own.
        QMessageLogContext context("src/Foo.cpp", 42, "void Foo::bar(int)", "crash");
        context.version = 2;
        // The clock is read on both sides of the call, so the stamp can be checked without knowing
        // its exact value. Equal times are allowed, as all three may fall within one millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const LogEvent event = LogEvent::fromQtMessage(QtWarningMsg, context, QStringLiteral("text"));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(!event.m_isNull);
        QCOMPARE(event.m_category, QStringLiteral("crash"));
        QCOMPARE(event.m_file, QStringLiteral("src/Foo.cpp"));
        QCOMPARE(event.m_function, QStringLiteral("void Foo::bar(int)"));
        QCOMPARE(event.m_line, 42);
        QCOMPARE(event.m_version, 2);
        QCOMPARE(event.m_message, QStringLiteral("text"));
        QVERIFY(event.m_timestampMs >= before && event.m_timestampMs <= after);

        // A default context has null pointers for category, file and function. They must turn into
        // empty strings, and shortening an empty function name must work too.
        const QMessageLogContext empty;
        const LogEvent bare = LogEvent::fromQtMessage(QtDebugMsg, empty, QString());
        QVERIFY(bare.m_category.isEmpty() && bare.m_file.isEmpty() && bare.m_function.isEmpty());
        QCOMPARE(bare.shortFunctionName(), QString());
    }

    // In these literals a double backslash is one character: "a\\nb" is the letter a, a backslash,
    // n and b, four characters. The message column shows a real line end in its place.
    void escapesAreUndone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("newline") << "a\\nb" << "a\r\nb";
        // The written-out pair has to be replaced as a whole; handling \r and \n one after the
        // other would give two line ends.
        QTest::newRow("cr lf pair is one line end") << "a\\r\\nb" << "a\r\nb";
        QTest::newRow("cr alone") << "a\\rb" << "a\r\nb";
        QTest::newRow("tab") << "a\\tb" << "a\tb";
        QTest::newRow("quote") << "\"say \\\"hi\\\"\"" << "\"say \"hi\"\"";
        // Only written-out escapes are converted. A real LF stays as it is and does not become CR
        // LF.
        QTest::newRow("real control characters kept") << "a\nb\tc\r" << "a\nb\tc\r";
        // A doubled backslash and a Unicode escape stay exactly as written, character for
        // character.
        QTest::newRow("other escapes kept") << "a\\\\b \\u00e9" << "a\\\\b \\u00e9";
        QTest::newRow("plain") << "nothing to do" << "nothing to do";
    }

    void escapesAreUndone()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QMessageLogContext context;
        QCOMPARE(LogEvent::fromQtMessage(QtInfoMsg, context, text).m_message, message);
    }

    // The parameter list is cut off and the last two parts between "::" are kept. What stands
    // before them, such as a return type, therefore disappears only when a namespace precedes the
    // class; with just two parts it stays, unless it is a leading void or __thiscall, which are
    // removed.
    void shortFunctionName_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("compiler signature")
            << "void __cdecl application_logger_impl::ApplicationLoggerImpl::setConfig(const class ApplicationLoggerConfig &)"
            << "ApplicationLoggerImpl::setConfig";
        QTest::newRow("gcc signature")
            << "void application_logger_impl::ApplicationLoggerImpl::setConfig(const ApplicationLoggerConfig&)"
            << "ApplicationLoggerImpl::setConfig";
        QTest::newRow("return type stays with two parts") << "class QString __cdecl LogSeverity::name(void) const"
                                                          << "class QString __cdecl LogSeverity::name";
        QTest::newRow("calling convention stays") << "void __cdecl Foo::bar(void)" << "__cdecl Foo::bar";
        QTest::newRow("plain void method") << "void Foo::bar()" << "Foo::bar";
        QTest::newRow("thiscall removed") << "int __thiscall a::Foo::bar(int)" << "Foo::bar";
        QTest::newRow("thiscall then void") << "void __thiscall Foo::bar(void)" << "Foo::bar";
        QTest::newRow("free function") << "int main(int, char **)" << "int main";
        QTest::newRow("no parameter list") << "ns::Foo::bar" << "Foo::bar";
        QTest::newRow("deep namespace") << "void a::b::c::Foo::bar() const" << "Foo::bar";
        // The parameter list has parentheses of its own, so the cut must be at the one matching
        // the last closing parenthesis. Cutting at the last opening one would leave
        // "Foo::bar(std::function<void".
        QTest::newRow("function type parameter") << "void Foo::bar(std::function<void(int)>)" << "Foo::bar";
        QTest::newRow("function pointer parameter") << "void ns::Foo::bar(void (*)(int, int), int)" << "Foo::bar";
        // The opposite case: cutting at the first opening parenthesis would lose the "()" that
        // belongs to the operator's name.
        QTest::newRow("call operator") << "void Foo::operator()(int)" << "Foo::operator()";
        // The note behind the parameter list is dropped together with it.
        QTest::newRow("template note") << "void Foo<T>::bar(T) [with T = int]" << "Foo<T>::bar";
        // With no closing parenthesis to match, the name still ends at the opening one.
        QTest::newRow("unbalanced") << "void Foo::bar(int" << "Foo::bar";
        QTest::newRow("leading colons") << "::Foo::bar()" << "Foo::bar";
        // Nothing is left between the colons, so the result is empty.
        QTest::newRow("only colons") << "::()" << "";
        QTest::newRow("empty") << "" << "";
    }

    void shortFunctionName()
    {
        QFETCH(QString, function);
        QFETCH(QString, shortName);
        // Only the function matters here; the other values are fillers.
        const LogEvent event(LogSeverity::Info, QStringLiteral("default"), QString(), function, 1, 2, QString(), 0);
        QCOMPARE(event.shortFunctionName(), shortName);
    }

    void lineBytes_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("timestampMs");
        QTest::addColumn<QByteArray>("expected");
        // 10:33:07.042 UTC is 14:03:07.042 in the test's zone.
        QTest::newRow("info")
            << 3 << "void application_logger_impl::ApplicationLoggerImpl::setConfig(const ApplicationLoggerConfig&)" << 90
            << "Logs write to a log files are:  ENABLED" << qint64(37987042)
            << QByteArray("14:03:07:042 INFO ApplicationLoggerImpl::setConfig:90 - Logs write to a log files are:  ENABLED");
        // 73800 seconds are 20:30:00 UTC; 3:30 more gives 24:00, which must show as 00:00:00. The
        // remaining 5 milliseconds are padded to three digits.
        QTest::newRow("local midnight, short millis") << 4 << "void Foo::bar()" << 7 << "x" << qint64(73800005)
                                                      << QByteArray("00:00:00:005 DEBUG Foo::bar:7 - x");
        // Timestamp 0 is midnight UTC, hence 03:30 in the zone of this test.
        QTest::newRow("fatal") << 0 << "void Foo::bar()" << 1 << "m" << qint64(0)
                               << QByteArray("03:30:00:000 FATAL Foo::bar:1 - m");
        QTest::newRow("critical") << 1 << "void Foo::bar()" << 1 << "m" << qint64(0)
                                  << QByteArray("03:30:00:000 CRITICAL Foo::bar:1 - m");
        QTest::newRow("warning") << 2 << "void Foo::bar()" << 1 << "m" << qint64(0)
                                 << QByteArray("03:30:00:000 WARNING Foo::bar:1 - m");
        // Lines are UTF-8: the two German letters take two bytes each and the check mark three.
        QTest::newRow("utf-8") << 3 << "void Foo::bar()" << 1 << QString::fromUtf8("gr\u00fc\u00df \u2713") << qint64(0)
                               << QByteArray("03:30:00:000 INFO Foo::bar:1 - gr\xc3\xbc\xc3\x9f \xe2\x9c\x93");
        // Only the tags go, the text between them stays; the next row shows that they match in
        // lower case only.
        QTest::newRow("pre tags removed") << 3 << "void Foo::bar()" << 1 << "[pre]x[/pre]" << qint64(0)
                                          << QByteArray("03:30:00:000 INFO Foo::bar:1 - x");
        QTest::newRow("pre tags case-sensitive") << 3 << "void Foo::bar()" << 1 << "[PRE]x[/Pre]" << qint64(0)
                                                 << QByteArray("03:30:00:000 INFO Foo::bar:1 - [PRE]x[/Pre]");
        QTest::newRow("line ends kept inside") << 3 << "void Foo::bar()" << 1 << "a\r\nb" << qint64(0)
                                               << QByteArray("03:30:00:000 INFO Foo::bar:1 - a\r\nb");
        // Empty parts leave their separators in place, so the layout of the line stays the same.
        QTest::newRow("no function") << 3 << "" << 0 << "" << qint64(999)
                                     << QByteArray("03:30:00:999 INFO :0 - ");
    }

    void lineBytes()
    {
        QFETCH(int, severity);
        QFETCH(QString, function);
        QFETCH(int, line);
        QFETCH(QString, message);
        QFETCH(qint64, timestampMs);
        QFETCH(QByteArray, expected);
        const LogEvent event(LogSeverity(severity), QStringLiteral("default"), QStringLiteral("f.cpp"), function, line,
                             2, message, timestampMs);
        QCOMPARE(event.lineBytes(), expected);
        // A copy must give the same bytes, also when it is made after the line of the first event
        // was already built.
        const LogEvent copy = event;
        QCOMPARE(copy.lineBytes(), expected);
    }
};

QTEST_GUILESS_MAIN(LogEventTest)
#include "LogEventTest.moc"

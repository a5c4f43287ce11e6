/*
 * Checks the class-name and line-splitting helpers of StringUtil, one row per case. Method names
 * come in two sets: those with a class part, and those without one, for which both helpers must
 * log a critical message and return a null string.
 */
#include "StringUtil.h"

#include <QTest>

class StringUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void classNames_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("ns::Class::method") << "ns::Class::method" << "ns::Class" << "Class";
        QTest::newRow("four parts") << "a::b::c::d" << "a::b::c" << "c";
        QTest::newRow("Class::method") << "Class::method" << "Class" << "Class";
        // Empty parts do not count: "::a::::b::" leaves a and b, where b is the method and a the
        // class.
        QTest::newRow("doubled separators") << "::a::::b::" << "a" << "a";
    }

    void classNames()
    {
        QFETCH(QString, method);
        QFETCH(QString, full);
        QFETCH(QString, shortName);
        QCOMPARE(StringUtil::fullClassNameFromFullMethodName(method), full);
        QCOMPARE(StringUtil::shortClassNameFromFullMethodName(method), shortName);
    }

    void wrongNames_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "fullMethodName is empty";
        QTest::newRow("one part") << "method" << "Wrong fullMethodName: \"method\"";
        QTest::newRow("leading separator") << "::method" << "Wrong fullMethodName: \"::method\"";
    }

    void wrongNames()
    {
        QFETCH(QString, method);
        QFETCH(QString, message);
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        QVERIFY(StringUtil::fullClassNameFromFullMethodName(method).isNull());
        // An expected message is used up by one match, and a missing one fails the test, so each
        // call needs its own.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        QVERIFY(StringUtil::shortClassNameFromFullMethodName(method).isNull());
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("mixed breaks") << "a\r\nb\rc\n" << QStringList{"a", "b", "c", ""};
        // Empty text is one empty line, not an empty list.
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("blank middle line") << "a\n\nb" << QStringList{"a", "", "b"};
        // The first CR is a break of its own and CR LF is a single one, which makes two breaks and
        // three lines.
        QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
    }

    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(StringUtil::splitLines(text), lines);
    }
};

QTEST_GUILESS_MAIN(StringUtilTest)
#include "StringUtilTest.moc"

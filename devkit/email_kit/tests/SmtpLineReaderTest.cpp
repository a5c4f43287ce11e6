/*
 * Feeds raw bytes to the reader through a fake device and checks which SMTP reply lines it
 * reports. The table covers how a line is split into code, last-line mark, keyword and parameters,
 * and which lines are dropped without a signal. A separate test covers input that never ends its
 * line.
 */
#include "FeedDevice.h"
#include "SmtpLineReader.h"

#include <QSignalSpy>
#include <QTest>

using email_kit_impl::SmtpLine;
using email_kit_impl::SmtpLineReader;

class SmtpLineReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("received");
        // Each line read as "code last|more keyword|parameters", in order.
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("code only") << QByteArray("250\r\n") << QStringList{"250 last |"};
        // A hyphen after the code announces further lines, a space or nothing marks the last. The
        // keyword ends at the first space or tab.
        QTest::newRow("continuation") << QByteArray("250-AUTH PLAIN LOGIN\r\n")
                                      << QStringList{"250 more AUTH|PLAIN LOGIN"};
        QTest::newRow("last with keyword") << QByteArray("250 OK\r\n") << QStringList{"250 last OK|"};
        // Only one space is taken as the separator; the second stays at the front of the
        // parameters.
        QTest::newRow("one separator skipped") << QByteArray("220 host  ESMTP ready\r\n")
                                               << QStringList{"220 last host| ESMTP ready"};
        QTest::newRow("tab ends the keyword") << QByteArray("250-SIZE\t1000\r\n") << QStringList{"250 more SIZE|1000"};
        QTest::newRow("reply of three lines")
            << QByteArray("250-mail.test\r\n250-STARTTLS\r\n250 HELP\r\n")
            << QStringList{"250 more mail.test|", "250 more STARTTLS|", "250 last HELP|"};
        // A bare code is a valid line, but a hyphen has to be followed by a keyword.
        QTest::newRow("hyphen without keyword dropped") << QByteArray("250-\r\n250 OK\r\n")
                                                        << QStringList{"250 last OK|"};
        QTest::newRow("letter after code dropped") << QByteArray("250X\r\n") << QStringList();
        QTest::newRow("code below 200 dropped") << QByteArray("150 wait\r\n") << QStringList();
        QTest::newRow("code above 599 dropped") << QByteArray("600 no\r\n") << QStringList();
        QTest::newRow("not a number dropped") << QByteArray("2x0 OK\r\n") << QStringList();
        QTest::newRow("two characters dropped") << QByteArray("25\r\n") << QStringList();
        // The reader ends a line at LF and cuts two bytes for the line end, so without a CR the
        // "K" of "OK" is lost.
        QTest::newRow("line end LF only loses a byte") << QByteArray("250 OK\n") << QStringList{"250 last O|"};
        // The literal is split because the "e" after \xe9 would otherwise be read as another hex
        // digit.
        QTest::newRow("Latin-1 text") << QByteArray("550 r\xe9ponse refus\xe9" "e\r\n")
                                      << QStringList{QStringLiteral("550 last r\u00e9ponse|refus\u00e9e")};
        // The rest without a line end is held back and gives no signal.
        QTest::newRow("incomplete line waits") << QByteArray("250 OK\r\n221 by") << QStringList{"250 last OK|"};
    }

    void lines()
    {
        QFETCH(QByteArray, received);
        QFETCH(QStringList, lines);
        FeedDevice device;
        SmtpLineReader reader(&device, nullptr);
        QStringList read;
        connect(&reader, &SmtpLineReader::ready, this, [&](const SmtpLine &line) {
            // A failed check here leaves only the lambda, but still marks the test as failed.
            QVERIFY(line.m_isValid);
            read.append(QString::number(line.m_code) + (line.m_isLast ? " last " : " more ") + line.m_keyword + "|"
                        + line.m_parameters);
        });
        // Byte by byte, as a slow server would send it.
        for (const char c : received)
            device.feed(QByteArray(1, c));
        // Compared without running the event loop: the reader has to report its lines while it is
        // being fed.
        QCOMPARE(read, lines);
    }

    void endlessLineIsDropped()
    {
        FeedDevice device;
        SmtpLineReader reader(&device, nullptr);
        QSignalSpy ready(&reader, &SmtpLineReader::ready);
        // Has to be set before the feed; the test also fails if this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SMTP reply line too long, dropped bytes:"));
        // One byte over the limit and no LF, so the reader may not go on buffering.
        device.feed(QByteArray(SmtpLineReader::MaxPendingBytes + 1, 'x'));
        // The excess has been taken off the device, not just ignored.
        QCOMPARE(device.bytesAvailable(), 0);
        device.feed("250 OK\r\n");
        // The next line is read normally, with no leftover "x" in front of its code.
        QCOMPARE(ready.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SmtpLineReaderTest)
#include "SmtpLineReaderTest.moc"

/*
 * Checks how a message is wrapped into its outer SEQUENCE and how such frames are cut from a
 * receive buffer. The cutting is table-driven: each row gives a buffer, the contents expected from
 * it, the octets left over, whether the stream is broken and the exact log lines. One loop takes
 * frames until a null one comes, then compares all of these, so a row covers both the frames and
 * the state in which cutting stopped.
 */
#include "HexBytes.h"
#include "LDAPMessageFrame.h"
#include "LDAPMessageUnbindRequest.h"
#include "LogCapture.h"

#include <QTest>

using namespace ldap_impl;

class LDAPMessageFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void encodesTheSequenceAroundTheContents()
    {
        // The contents are the id (02 01 03) and the empty unbind operation (42 00), five octets
        // together, hence 30 05.
        QCOMPARE(LDAPMessageFrame(LDAPMessageUnbindRequest(3)).toByteArray(), hex("30 05 02 01 03 42 00"));
    }

    // The buffer is cut until it yields no frame; what stays, whether the
    // stream can go on, and what the cutting logged.
    void takeFromBuffer_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<QStringList>("log");
        // Holds no 0x30, so a message can start nowhere in it. The last two rows use it on both
        // sides of the 1024 octets that are kept.
        const QByteArray noSequence(1025, '\x01');
        QTest::addRow("empty") << QByteArray() << QList<QByteArray>{} << QByteArray() << false << QStringList();
        QTest::addRow("one message") << hex("30 03 02 01 01") << QList<QByteArray>{hex("02 01 01")} << QByteArray()
                                     << false << QStringList();
        QTest::addRow("two messages") << hex("30 03 02 01 01 30 03 02 01 02")
                                      << QList<QByteArray>{hex("02 01 01"), hex("02 01 02")} << QByteArray()
                                      << false << QStringList();
        QTest::addRow("a whole message goes before a partial one")
            << hex("30 03 02 01 01 30 05 02 01") << QList<QByteArray>{hex("02 01 01")} << hex("30 05 02 01")
            << false << QStringList();
        QTest::addRow("garbage before a message is dropped")
            << hex("01 02 03 30 03 02 01 01") << QList<QByteArray>{hex("02 01 01")} << QByteArray() << false
            << QStringList();
        QTest::addRow("contents are not judged") << hex("30 02 FF FF") << QList<QByteArray>{hex("FF FF")}
                                                 << QByteArray() << false << QStringList();
        QTest::addRow("identifier alone waits") << hex("30") << QList<QByteArray>{} << hex("30") << false
                                                << QStringList();
        // 0x84 announces four length octets and only two are here, so the length is not known yet
        // and nothing may be cut.
        QTest::addRow("long form waits for its length octets")
            << hex("30 84 00 00") << QList<QByteArray>{} << hex("30 84 00 00") << false << QStringList();
        QTest::addRow("one length octet") << hex("30 81 03 02 01 01") << QList<QByteArray>{hex("02 01 01")}
                                          << QByteArray() << false << QStringList();
        // The last 30 may begin the next message and has to stay in the buffer.
        QTest::addRow("three length octets") << hex("30 83 00 00 03 02 01 01 30")
                                             << QList<QByteArray>{hex("02 01 01")} << hex("30") << false
                                             << QStringList();
        QTest::addRow("four length octets") << hex("30 84 00 00 00 03 02 01 01")
                                            << QList<QByteArray>{hex("02 01 01")} << QByteArray() << false
                                            << QStringList();
        // The number logged is the low seven bits of the length octet: 0x80 gives 0 here, 0x85 in
        // the next row gives 5. Both leave the buffer uncut.
        QTest::addRow("indefinite length") << hex("30 80 02 01 01 00 00") << QList<QByteArray>{}
                                           << hex("30 80 02 01 01 00 00") << true
                                           << QStringList{"critical Unsupported Length octets number:  0"};
        QTest::addRow("five length octets") << hex("30 85 00 00 00 00 03 02 01 01") << QList<QByteArray>{}
                                            << hex("30 85 00 00 00 00 03 02 01 01") << true
                                            << QStringList{"critical Unsupported Length octets number:  5"};
        // 80 00 00 00 is negative as a signed 32-bit number. The stream counts as broken, but
        // nothing is logged.
        QTest::addRow("length that reads negative") << hex("30 84 80 00 00 00") << QList<QByteArray>{}
                                                    << hex("30 84 80 00 00 00") << true << QStringList();
        // The limit counts the header too: 01 00 00 00 is 16777216 octets of contents, and the six
        // of identifier and length make it 16777222.
        QTest::addRow("message past the limit")
            << hex("30 84 01 00 00 00 02") << QList<QByteArray>{} << hex("30 84 01 00 00 00 02") << true
            << QStringList{"critical LDAP message of 16777222 octets exceeds the limit of 16777216"};
        // 00 FF FF FA is 16777210; with the six header octets that is exactly 16777216, still
        // allowed, so the frame waits for its contents.
        QTest::addRow("message at the limit waits")
            << hex("30 84 00 FF FF FA 02") << QList<QByteArray>{} << hex("30 84 00 FF FF FA 02") << false
            << QStringList();
        QTest::addRow("1024 octets without a sequence stay")
            << noSequence.left(1024) << QList<QByteArray>{} << noSequence.left(1024) << false << QStringList();
        QTest::addRow("1025 octets without a sequence go")
            << noSequence << QList<QByteArray>{} << QByteArray() << false << QStringList();
    }

    void takeFromBuffer()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(QByteArray, rest);
        QFETCH(bool, broken);
        QFETCH(QStringList, log);
        // Has to exist before the first cut, or that cut's log lines would be missed.
        LogCapture capture;
        QList<QByteArray> taken;
        // Declared outside the loop because the null frame that ends it is needed afterwards: its
        // isBroken() tells a broken stream from one that waits for more octets.
        LDAPMessageFrame frame;
        for (frame = LDAPMessageFrame::takeFromBuffer(&buffer); !frame.isNull();
             frame = LDAPMessageFrame::takeFromBuffer(&buffer)) {
            QVERIFY(!frame.isBroken());
            taken.append(frame.contents());
        }
        QCOMPARE(taken, contents);
        QCOMPARE(buffer, rest);
        QCOMPARE(frame.isBroken(), broken);
        QCOMPARE(capture.lines(), log);
    }
};

QTEST_GUILESS_MAIN(LDAPMessageFrameTest)
#include "LDAPMessageFrameTest.moc"

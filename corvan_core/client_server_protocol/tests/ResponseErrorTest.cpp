/*
 * Covers the error part of a response: its conversion to bytes and back, its text, and the code
 * type it holds. Reading never fails outright; bad input yields a fallback error and a critical
 * log line. The tables therefore pair the expected result with the expected log, and LogCapture
 * collects the lines written during the call. An empty log column requires that nothing was
 * logged.
 */
#include "client_server_protocol/ResponseError.h"

#include "HexBytes.h"
#include "LogCapture.h"

#include <QTest>

using namespace client_server_protocol;

class ResponseErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void toByteArray_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        // NoError is written as no bytes at all, and fromByteArray() turns empty bytes back into
        // it.
        QTest::newRow("NoError") << 0 << QString() << QByteArray();
        // The text of NoError does not travel.
        QTest::newRow("NoError with a text") << 0 << QStringLiteral("ignored") << QByteArray();
        // Tag 02 holds the code as one byte, tag 1a the text with a four-byte little-endian
        // length: 03000000 for the three bytes 616263.
        QTest::newRow("CommonError") << 1 << QStringLiteral("abc") << hex("02 01 1a 03000000 616263");
        // With a real error an empty text is still written, as length 0, because the reader
        // refuses a code without a text.
        QTest::newRow("ServerError, empty text") << 3 << QString() << hex("02 03 1a 00000000");
        // The length counts UTF-8 bytes, not characters: one character gives c3bc and length 2.
        QTest::newRow("ClientError, UTF-8") << 2 << QStringLiteral("\u00fc") << hex("02 02 1a 02000000 c3bc");
    }

    void toByteArray()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ResponseError(ResponseErrorCode::fromInt(code), text).toByteArray(), bytes);
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("empty") << QByteArray() << 0 << QString() << QStringList();
        QTest::newRow("CommonError") << hex("02 01 1a 03000000 616263") << 1 << "abc" << QStringList();
        // Items after the text are ignored without a log line; here an Int32 of 1 follows it.
        QTest::newRow("extra item") << hex("02 03 1a 01000000 78 06 01000000") << 3 << "x" << QStringList();
        // An unknown code becomes CommonError (1), so it still counts as an error, and the text
        // received with it is kept.
        QTest::newRow("code outside the list") << hex("02 09 1a 03000000 616263") << 1 << "abc"
                                               << QStringList{"critical Unexpected value: 9"};
        // The code byte is signed, so ff reads as -1 and not as 255.
        QTest::newRow("negative code") << hex("02 ff 1a 00000000") << 1 << ""
                                       << QStringList{"critical Unexpected value: -1"};
        // Bytes that don't parse as a list at all give NoError with an empty text, as do the two
        // rows below, where a list parses but lacks a fitting item.
        QTest::newRow("no list") << hex("ff") << 0 << QString()
                                 << QStringList{"critical Invalid serializedResponseError"};
        // m_nextIndex stays 0 because a failed read doesn't advance the reader; in the next row it
        // is 1, as the code was read before the text was found missing.
        QTest::newRow("string where the code belongs")
            << hex("1a 03000000 616263") << 0 << QString()
            << QStringList{"critical \"Wrong args; it=ArgReader[m_args=ArgList[String[abc]]nullptr, m_nextIndex=0, "
                           "m_errorText=Cannot read qint8 by index 0]\""};
        QTest::newRow("code without text")
            << hex("02 01") << 0 << QString()
            << QStringList{"critical \"Wrong args; it=ArgReader[m_args=ArgList[Int8:1]nullptr, m_nextIndex=1, "
                           "m_errorText=Cannot read QString by index 1]\""};
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QStringList, log);

        // The capture has to exist before the call whose log lines it collects.
        LogCapture capture;
        const ResponseError error = ResponseError::fromByteArray(bytes);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(error.errorCode().toInt(), code);
        QCOMPARE(error.errorText(), text);
    }

    void constructors()
    {
        QCOMPARE(ResponseError().errorCode(), ResponseErrorCode::NoError);
        QCOMPARE(ResponseError().errorText(), QString());
        // A text alone means CommonError; another code has to be passed explicitly.
        const ResponseError refusal(QStringLiteral("denied"));
        QCOMPARE(refusal.errorCode(), ResponseErrorCode::CommonError);
        QCOMPARE(refusal.errorText(), QStringLiteral("denied"));
    }

    void toString()
    {
        QCOMPARE(ResponseError().toString(), QStringLiteral("ResponseError[m_errorCode.name()=NoError, m_errorText=]"));
        QCOMPARE(ResponseError(ResponseErrorCode::ServerError, QStringLiteral("disk full")).toString(),
                 QStringLiteral("ResponseError[m_errorCode.name()=ServerError, m_errorText=disk full]"));
    }

    void codeNames_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("0") << 0 << "NoError" << QStringList();
        QTest::newRow("1") << 1 << "CommonError" << QStringList();
        QTest::newRow("2") << 2 << "ClientError" << QStringList();
        QTest::newRow("3") << 3 << "ServerError" << QStringList();
        // For a number without a name, name() logs and falls back to the number itself as text.
        QTest::newRow("stored 4") << 4 << "4" << QStringList{"critical Unexpected m_value: 4"};
        QTest::newRow("stored -1") << -1 << "-1" << QStringList{"critical Unexpected m_value: -1"};
    }

    // name() of a value stored directly, as only a bypassed fromInt holds.
    void codeNames()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QStringList, log);

        LogCapture capture;
        // The cast stores the number unchecked; fromInt() would have replaced 4 or -1 by
        // CommonError before name() saw it.
        QCOMPARE(ResponseErrorCode(ResponseErrorCode::Value(number)).name(), name);
        QCOMPARE(capture.lines(), log);
    }

    void codeFromInt_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("3") << 3 << 3 << QStringList();
        QTest::newRow("4") << 4 << 1 << QStringList{"critical Unexpected value: 4"};
        // The range check sees the full int: cut to one byte, 256 would be 0 and pass for NoError.
        QTest::newRow("256") << 256 << 1 << QStringList{"critical Unexpected value: 256"};
        QTest::newRow("-1") << -1 << 1 << QStringList{"critical Unexpected value: -1"};
    }

    void codeFromInt()
    {
        QFETCH(int, number);
        QFETCH(int, value);
        QFETCH(QStringList, log);

        LogCapture capture;
        QCOMPARE(ResponseErrorCode::fromInt(number).toInt(), value);
        QCOMPARE(capture.lines(), log);
    }
};

QTEST_GUILESS_MAIN(ResponseErrorTest)
#include "ResponseErrorTest.moc"

/*
 * Checks how the three media format classes map integers to values and names, and what they log
 * when a number is unknown. videoFromInt covers the conversion from an int for the video codec;
 * name covers the names of all three through a table of probes, so one set of rows serves them
 * all. Each row lists the log lines it expects, and known values expect none.
 */
#include "EnumClassProbe.h"
#include "AudioCodingFormat.h"
#include "AudioSampleFormat.h"
#include "VideoCodingFormat.h"

#include <QTest>

namespace {

const EnumClassProbes &mediaFormatProbes()
{
    // The keys must match the class names in the rows of name_data().
    static const EnumClassProbes table{
        {QStringLiteral("VideoCodingFormat"), EnumClassProbe::of<VideoCodingFormat>()},
        {QStringLiteral("AudioCodingFormat"), EnumClassProbe::of<AudioCodingFormat>()},
        {QStringLiteral("AudioSampleFormat"), EnumClassProbe::of<AudioSampleFormat>()},
    };
    return table;
}

} // namespace

class MediaFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void videoFromInt_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("log");
        for (int value = 0; value <= 4; ++value)
            QTest::addRow("%d", value) << value << value << QStringList();
        // 5 is the first number past AV1.
        QTest::newRow("5") << 5 << 0 << QStringList{"critical Unexpected intValue: 5"};
        QTest::newRow("-1") << -1 << 0 << QStringList{"critical Unexpected intValue: -1"};
        // 257 has the low byte 1, so a cast to the 8-bit enum before the check would give H264
        // with no log line.
        QTest::newRow("257") << 257 << 0 << QStringList{"critical Unexpected intValue: 257"};
    }

    void videoFromInt()
    {
        QFETCH(int, input);
        QFETCH(int, expected);
        QFETCH(QStringList, log);
        // Must exist before fromInt runs, or the line it logs is missed.
        LogCapture capture;
        QCOMPARE(VideoCodingFormat::fromInt(input).toInt(), expected);
        QCOMPARE(capture.lines(), log);
    }

    void name_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        QTest::newRow("video 0") << "VideoCodingFormat" << 0 << "Undefined" << none;
        QTest::newRow("video 1") << "VideoCodingFormat" << 1 << "H264" << none;
        QTest::newRow("video 2") << "VideoCodingFormat" << 2 << "H265" << none;
        QTest::newRow("video 3") << "VideoCodingFormat" << 3 << "VP9" << none;
        QTest::newRow("video 4") << "VideoCodingFormat" << 4 << "AV1" << none;
        // Outside the list the number is logged as a number, not a text.
        QTest::newRow("video 9") << "VideoCodingFormat" << 9 << "9" << QStringList{"critical Unhandled case: 9"};
        QTest::newRow("video -3") << "VideoCodingFormat" << -3 << "-3" << QStringList{"critical Unhandled case: -3"};
        QTest::newRow("audio coding 0") << "AudioCodingFormat" << 0 << "Undefined" << none;
        QTest::newRow("audio coding 1") << "AudioCodingFormat" << 1 << "OPUS" << none;
        // 2 has no name in this class, though it is H265 for video, so the digits come back.
        QTest::newRow("audio coding 2") << "AudioCodingFormat" << 2 << "2" << QStringList{"critical Unhandled case: 2"};
        QTest::newRow("audio sample 0") << "AudioSampleFormat" << 0 << "Undefined" << none;
        QTest::newRow("audio sample 1") << "AudioSampleFormat" << 1 << "Int16" << none;
        // The lowest signed 8-bit value.
        QTest::newRow("audio sample -128") << "AudioSampleFormat" << -128 << "-128"
                                           << QStringList{"critical Unhandled case: -128"};
    }

    void name() { EnumClassTest::name(mediaFormatProbes()); }
};

QTEST_GUILESS_MAIN(MediaFormatTest)
#include "MediaFormatTest.moc"

/*
 * Checks the null values and debug texts of CorvanVideoFrame and SvcVideoFrame, and that the
 * layers of a scalable frame come back as they were given. The rows carry a flag that says whether
 * to build the null frame or the one sample frame, and the test function then creates it. The
 * expected texts therefore depend on constructor arguments further down, and both have to be
 * changed together.
 */
#include "CorvanVideoFrame.h"
#include "SvcVideoFrame.h"

#include <QTest>

// Video frames are relayed as they come; what they add of their own is
// their null values and a debug text that never shows data.
class VideoFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void videoFrame_data()
    {
        // With a flag instead of a frame as the column, the frame type need not be declared as a
        // meta type.
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("expected");
        // The stream index and both timestamps are -1 when unset, since 0 could be a real value,
        // while the duration is 0. The time base is a default QSize, which is -1x-1.
        QTest::newRow("null") << true
                              << "CorvanVideoFrame[m_videoCodingFormat.name()=Undefined, m_encodedData.size()=0, "
                                 "m_streamIndex=-1, m_isKeyFrame=false, m_duration=0, m_presentationTimestamp=-1, "
                                 "m_decompressionTimestamp=-1, m_timestampsTimeBase=QSize[-1x-1], "
                                 "m_auxiliaryData.size()=0]";
        // The sizes 5 and 3 are the lengths of "frame" and "aux" passed below; the bytes
        // themselves must not appear in the text.
        QTest::newRow("full") << false
                              << "CorvanVideoFrame[m_videoCodingFormat.name()=VP9, m_encodedData.size()=5, "
                                 "m_streamIndex=2, m_isKeyFrame=true, m_duration=40, m_presentationTimestamp=1200, "
                                 "m_decompressionTimestamp=1160, m_timestampsTimeBase=QSize[1x1000], "
                                 "m_auxiliaryData.size()=3]";
    }

    void videoFrame()
    {
        QFETCH(bool, isNull);
        QFETCH(QString, expected);
        // The numbers differ from one another, so swapped arguments, such as the timestamps 1200
        // and 1160, would show in the text.
        const CorvanVideoFrame frame = isNull ? CorvanVideoFrame()
                                              : CorvanVideoFrame(VideoCodingFormat::VP9, "frame", 2, true, 40, 1200,
                                                                 1160, QSize(1, 1000), "aux");
        QCOMPARE(frame.isNull(), isNull);
        QCOMPARE(frame.toString(), expected);
    }

    void scalableFrame_data()
    {
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << true
                              << "SvcVideoFrame[m_sequenceNumber=0, m_isKeyFrame=false, m_layers.size()=0, "
                                 "m_originalSize=QSize[-1x-1]]";
        // The sequence number is negative to show that it is kept and printed with its sign.
        QTest::newRow("two layers") << false
                                    << "SvcVideoFrame[m_sequenceNumber=-5, m_isKeyFrame=true, m_layers.size()=2, "
                                       "m_originalSize=QSize[1280x720]]";
    }

    void scalableFrame()
    {
        QFETCH(bool, isNull);
        QFETCH(QString, expected);
        // The two layers differ in size, value and data, so a mixed-up order or field is noticed.
        const QList<SvcVideoFrameLayer> layers = {SvcVideoFrameLayer(QSize(320, 180), 0, "base"),
                                                  SvcVideoFrameLayer(QSize(1280, 720), 7, "enhancement")};
        // The frame's original size is given on its own; here it equals the size of the second,
        // larger layer.
        const SvcVideoFrame frame = isNull ? SvcVideoFrame() : SvcVideoFrame(-5, true, layers, QSize(1280, 720));
        QCOMPARE(frame.isNull(), isNull);
        QCOMPARE(frame.toString(), expected);
        // A null frame has no layers, and at(1) on an empty list is out of range, so the layer
        // checks must be skipped for it.
        if (!isNull) {
            // Looks at the second layer because the debug text gives just the number of layers and
            // would not reveal a change in their order or contents.
            QCOMPARE(frame.layers().at(1).size(), QSize(1280, 720));
            QCOMPARE(frame.layers().at(1).layerValue(), 7);
            QCOMPARE(frame.layers().at(1).encodedData(), QByteArray("enhancement"));
        }
    }
};

QTEST_GUILESS_MAIN(VideoFrameTest)
#include "VideoFrameTest.moc"

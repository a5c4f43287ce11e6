/*
 * Compares the checksum routines of DataFrameChecksum with the plain byte-by-byte recurrence from
 * the test helpers. A row supplies one 70000-byte pattern, and the body runs many start offsets
 * and lengths over it, through the portable code, the vectorized code where it is available, and
 * the general entry point.
 */
#include "DataFrameChecksum.h"
#include "DataFrameTestUtil.h"

#include <QRandomGenerator>
#include <QTest>

using data_frame_impl::DataFrameChecksum;

class DataFrameChecksumTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesRecurrence_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const qsizetype size = 70000;
        QRandomGenerator random(42);
        QByteArray noise(size, Qt::Uninitialized);
        // fillRange counts 32-bit words: 70000 / 4 = 17500 words fill the array exactly, which
        // needs a size divisible by 4.
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), size / 4);
        QByteArray ramp(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            ramp[i] = char(i);
        QTest::newRow("random") << noise;
        QTest::newRow("ramp") << ramp;
        // The extremes of the signed byte values, where a sign or saturation
        // slip in a vector step shows.
        QTest::newRow("all -128") << QByteArray(size, '\x80');
        QTest::newRow("all 127") << QByteArray(size, '\x7f');
        QTest::newRow("all -1") << QByteArray(size, '\xff');
        QTest::newRow("alternating") << QByteArray("\x80\x7f").repeated(size / 2);
    }

    void matchesRecurrence()
    {
        QFETCH(QByteArray, bytes);
        QList<qsizetype> lengths;
        // Every length around the block sizes of the unrolled steps, then a few large ones.
        for (qsizetype length = 0; length <= 1100; ++length)
            lengths.append(length);
        // The last length is 69997, so with the largest offset, 2, the range ends at 69999, still
        // inside the 70000 bytes that the raw pointer below may read.
        lengths << 4096 << 4096 + 255 << 65536 + 37 << bytes.size() - 3;

        // Starting one and two bytes further in gives the vector code data at other alignments.
        for (qsizetype offset = 0; offset < 3; ++offset) {
            for (qsizetype length : lengths) {
                const QByteArray slice = bytes.mid(offset, length);
                const qint32 expected = referenceChecksum(slice);
                const char *data = bytes.constData() + offset;
                QCOMPARE(DataFrameChecksum::computePortable(data, length), expected);
                if (DataFrameChecksum::hasVectorized())
                    QCOMPARE(DataFrameChecksum::computeVectorized(data, length), expected);
                QCOMPARE(DataFrameChecksum::compute(data, length), expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(DataFrameChecksumTest)
#include "DataFrameChecksumTest.moc"

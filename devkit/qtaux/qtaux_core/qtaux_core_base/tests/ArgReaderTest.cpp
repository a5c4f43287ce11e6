/*
 * Checks that ArgReader walks an ArgList from front to back, one item per successful read, and how
 * it behaves once a read fails. The first failure is recorded as text with the type and index, the
 * index stays where it was, and later reads return default values. A caller can therefore run a
 * whole series of reads and look at hasError once at the end. Readers are built either from a list
 * or from encoded bytes, where a decoding failure counts as the first error.
 */
#include "ArgReader.h"

#include <QTest>

class ArgReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Reads must follow the order of the appends, because a reader has no way to pick an item by
    // index here. Several values only survive at their full width and signedness: 60000 is above
    // the qint16 range, 3000000000 above qint32, and -5000000000 needs 64 bits.
    void readsInOrder()
    {
        ArgList list;
        list.appendBool(true);
        list.appendInt8(-3);
        list.appendInt16(-300);
        list.appendUInt16(60000);
        list.appendInt32(-70000);
        list.appendUInt32(3000000000u);
        list.appendInt64(-5000000000);
        list.appendInt8List({1, -1});
        list.appendInt16List({2, -2});
        list.appendInt64List({3, -3});
        list.appendByteArray("bytes");
        list.appendString(QStringLiteral("text"));
        list.appendSize(QSize(3, 4));

        ArgReader reader(list);
        QCOMPARE(reader.readBool(), true);
        QCOMPARE(reader.readInt8(), qint8(-3));
        QCOMPARE(reader.readInt16(), qint16(-300));
        QCOMPARE(reader.readUInt16(), quint16(60000));
        QCOMPARE(reader.readInt32(), -70000);
        QCOMPARE(reader.readUInt32(), 3000000000u);
        QCOMPARE(reader.readInt64(), Q_INT64_C(-5000000000));
        QCOMPARE(reader.readInt8List(), (QList<qint8>{1, -1}));
        QCOMPARE(reader.readInt16List(), (QList<qint16>{2, -2}));
        QCOMPARE(reader.readInt64List(), (QList<qint64>{3, -3}));
        QVERIFY(reader.hasNext());
        QCOMPARE(reader.readByteArray(), QByteArray("bytes"));
        QCOMPARE(reader.readString(), QStringLiteral("text"));
        QCOMPARE(reader.readSize(), QSize(3, 4));
        // Reading the last item leaves the reader at its end without an error; only a further read
        // would fail.
        QVERIFY(!reader.hasNext());
        QVERIFY(!reader.hasError());
    }

    void firstErrorSticks()
    {
        ArgList list;
        list.appendInt32(7);
        list.appendString(QStringLiteral("s"));
        ArgReader reader(list);
        QCOMPARE(reader.readInt32(), 7);
        // The Int32 read meets the String at index 1. It returns 0 and records the error without
        // moving on.
        QCOMPARE(reader.readInt32(), 0);
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot read qint32 by index 1"));
        // An item is still left at index 1, but hasNext also turns false after an error, so a loop
        // on hasNext ends.
        QVERIFY(!reader.hasNext());
        // Item 1 is a String, but reads after an error return defaults.
        QVERIFY(reader.readString().isNull());
        QVERIFY(reader.hasError());
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot read qint32 by index 1"));
    }

    void failedReads_data()
    {
        // The row's position in the list below is the case number in failedReads. Both must be
        // kept in the same order, or a row would run the wrong read.
        QTest::addColumn<int>("read");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QString>("error");
        const QList<std::pair<const char *, QVariant>> reads{
            {"bool", QVariant(false)},
            {"qint8", QVariant::fromValue(qint8(0))},
            {"qint16", QVariant::fromValue(qint16(0))},
            {"quint16", QVariant::fromValue(quint16(0))},
            {"qint32", QVariant::fromValue(qint32(0))},
            {"quint32", QVariant::fromValue(quint32(0))},
            {"qint64", QVariant::fromValue(qint64(0))},
            {"QList<qint8>", QVariant::fromValue(QList<qint8>())},
            {"QList<qint16>", QVariant::fromValue(QList<qint16>())},
            {"QList<qint64>", QVariant::fromValue(QList<qint64>())},
            {"QByteArray", QVariant(QByteArray())},
            {"QString", QVariant(QString())},
            {"QSize", QVariant(QSize(-1, -1))},
        };
        for (int i = 0; i < reads.size(); ++i)
            QTest::newRow(reads[i].first) << i << reads[i].second
                                          << QStringLiteral("Cannot read %1 by index 0").arg(QLatin1String(reads[i].first));
    }

    // Every read fails on an item of another type: default value, error text
    // naming the type, index unchanged.
    void failedReads()
    {
        QFETCH(int, read);
        QFETCH(QVariant, defaultValue);
        QFETCH(QString, error);
        ArgList list;
        list.appendDouble(1); // no read accepts a Double
        ArgReader reader(list);
        QVariant value;
        switch (read) {
        case 0: value = reader.readBool(); break;
        case 1: value = QVariant::fromValue(reader.readInt8()); break;
        case 2: value = QVariant::fromValue(reader.readInt16()); break;
        case 3: value = QVariant::fromValue(reader.readUInt16()); break;
        case 4: value = QVariant::fromValue(reader.readInt32()); break;
        case 5: value = QVariant::fromValue(reader.readUInt32()); break;
        case 6: value = QVariant::fromValue(reader.readInt64()); break;
        case 7: value = QVariant::fromValue(reader.readInt8List()); break;
        case 8: value = QVariant::fromValue(reader.readInt16List()); break;
        case 9: value = QVariant::fromValue(reader.readInt64List()); break;
        case 10: value = reader.readByteArray(); break;
        case 11: value = reader.readString(); break;
        case 12: value = reader.readSize(); break;
        }
        // The size row expects QSize(-1, -1), the invalid size of a default-constructed QSize, not
        // 0 by 0.
        QCOMPARE(value, defaultValue);
        QCOMPARE(reader.errorText(), error);
        // The index is looked up in the debug text, where 0 shows that the failed read did not
        // step over the Double.
        QVERIFY(reader.toString().contains(QStringLiteral("m_nextIndex=0")));
    }

    void emptyList()
    {
        ArgList empty;
        ArgReader reader(empty);
        // An empty list is not an error in itself. The error appears with the first read, at index
        // 0.
        QVERIFY(!reader.hasNext());
        QCOMPARE(reader.readBool(), false);
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot read bool by index 0"));
    }

    void fromBytes()
    {
        // Tag 05 is UInt16 and needs two value bytes, but one follows. The constructor records the
        // failure, and the later readUInt16 must not replace that text with its own.
        ArgReader bad(QByteArray::fromHex("0500"));
        QCOMPARE(bad.errorText(), QStringLiteral("Cannot create ArgList from QByteArray"));
        QVERIFY(!bad.hasNext());
        QCOMPARE(bad.readUInt16(), quint16(0));
        QCOMPARE(bad.errorText(), QStringLiteral("Cannot create ArgList from QByteArray"));

        // Tag 06 is Int32, followed by 5 with the low byte first.
        ArgReader good(QByteArray::fromHex("0605000000"));
        QVERIFY(good.hasNext());
        QCOMPARE(good.readInt32(), 5);
    }

    void debugText()
    {
        ArgList list;
        list.appendInt32(5);
        ArgReader borrowed(list);
        // The first read moves the index to 1. The Bool read then fails there, so the text shows
        // index 1 both as the position and in the error.
        borrowed.readInt32();
        borrowed.readBool();
        QCOMPARE(borrowed.toString(),
                 QStringLiteral("ArgReader[m_args=ArgList[Int32:5]nullptr, m_nextIndex=1, "
                                "m_errorText=Cannot read bool by index 1]"));
        // A reader made from bytes decodes a list of its own, which is printed a second time after
        // the list being read. A reader made from an existing list prints nullptr in that place.
        ArgReader owned(list.bytes());
        QCOMPARE(owned.toString(),
                 QStringLiteral("ArgReader[m_args=ArgList[Int32:5]ArgList[Int32:5], m_nextIndex=0, m_errorText=]"));
    }
};

QTEST_GUILESS_MAIN(ArgReaderTest)
#include "ArgReaderTest.moc"

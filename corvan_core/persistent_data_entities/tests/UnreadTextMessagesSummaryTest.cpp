#include "ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "RecordBlobs.h"
#include "UnreadTextMessagesSummary.h"

#include <QTest>

Q_DECLARE_METATYPE(UnreadTextMessagesSummary)

namespace {

// "user 7: 2{10,11} 4{12}", or "null".
QString describe(const UnreadTextMessagesSummary &summary)
{
    if (summary.isNull())
        return QStringLiteral("null");
    QString text = QStringLiteral("user ") + QString::number(summary.userId()) + QLatin1Char(':');
    const auto &rooms = summary.unreadTextMessageIdsByRoomId();
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
        QStringList ids;
        for (qint64 id : it.value().list())
            ids.append(QString::number(id));
        text += QLatin1Char(' ') + QString::number(it.key()) + QLatin1Char('{') + ids.join(QLatin1Char(','))
                + QLatin1Char('}');
    }
    return text;
}

UnreadTextMessagesSummary sampleSummary()
{
    return UnreadTextMessagesSummary(7, {{2, FlatSet<qint64>{10, 11}}, {4, FlatSet<qint64>{12}}});
}

} // namespace

class UnreadTextMessagesSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<UnreadTextMessagesSummary>("summary");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("null") << UnreadTextMessagesSummary() << QByteArray();
        QTest::newRow("no rooms") << UnreadTextMessagesSummary(7, {}) << hex("08 0700000000000000");
        // User id, then (room id, message ids) pairs up to the end.
        QTest::newRow("two rooms") << sampleSummary()
                                   << hex("08 0700000000000000"
                                          "08 0200000000000000  12 02000000 0a00000000000000 0b00000000000000"
                                          "08 0400000000000000  12 01000000 0c00000000000000");
    }

    void layout()
    {
        QFETCH(UnreadTextMessagesSummary, summary);
        QFETCH(QByteArray, expected);
        QCOMPARE(summary.toByteArray().toHex(' '), expected.toHex(' '));
        LogCapture capture;
        QCOMPARE(describe(UnreadTextMessagesSummary::fromByteArray(expected)), describe(summary));
        QCOMPARE(capture.lines(), QStringList());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        QTest::newRow("empty") << QByteArray() << "null" << none;
        QTest::newRow("ids sorted, duplicates dropped, later room wins")
            << items([](ArgList &a) {
                   a.appendInt64(3);
                   a.appendInt64(2);
                   a.appendInt64List({1});
                   a.appendInt64(2);
                   a.appendInt64List({11, 10, 11});
                   a.appendInt64(-5);
                   a.appendInt64List({});
               })
            << "user 3: -5{} 2{10,11}" << none;
        QTest::newRow("last room without its list") << sampleSummary().toByteArray() + items([](ArgList &a) {
            a.appendInt64(9);
        }) << "null" << readerError("Cannot read QList<qint64> by index 6");
        QTest::newRow("list of another tag") << items([](ArgList &a) {
            a.appendInt64(3);
            a.appendInt64(2);
            a.appendInt64(10);
        }) << "null" << readerError("Cannot read QList<qint64> by index 2");
        QTest::newRow("user id of another tag") << items([](ArgList &a) { a.appendInt32(3); }) << "null"
                                                << readerError("Cannot read qint64 by index 0");
        QTest::newRow("truncated") << sampleSummary().toByteArray().chopped(3) << "null"
                                   << readerError("Cannot create ArgList from QByteArray");
        QTest::newRow("list count beyond the end") << hex("08 0700000000000000 08 0200000000000000 12 ffffff7f")
                                                   << "null" << readerError("Cannot create ArgList from QByteArray");
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(describe(UnreadTextMessagesSummary::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), log);
    }

    void unreadCountInRoom_data()
    {
        QTest::addColumn<UnreadTextMessagesSummary>("summary");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("two unread") << sampleSummary() << qint64(2) << 2;
        QTest::newRow("one unread") << sampleSummary() << qint64(4) << 1;
        QTest::newRow("room without an entry") << sampleSummary() << qint64(9) << 0;
        QTest::newRow("entry with no ids") << UnreadTextMessagesSummary(7, {{3, {}}}) << qint64(3) << 0;
        QTest::newRow("null summary") << UnreadTextMessagesSummary() << qint64(2) << 0;
    }

    void unreadCountInRoom()
    {
        QFETCH(UnreadTextMessagesSummary, summary);
        QFETCH(qint64, roomId);
        QFETCH(qint32, expected);
        QCOMPARE(summary.unreadCountInRoom(roomId), expected);
    }
};

QTEST_GUILESS_MAIN(UnreadTextMessagesSummaryTest)
#include "UnreadTextMessagesSummaryTest.moc"

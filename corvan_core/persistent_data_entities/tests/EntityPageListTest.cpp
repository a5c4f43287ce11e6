/*
 * Checks how a map from entity id to last-modified time is cut into pages with SHA-1 digests, and
 * how the page digests combine into one checksum for the list. Entries are taken in ascending id
 * order, pageSize at a time, and the last page may be short. A page digest covers the ids and
 * times of its entries, so a changed time shows in that page and in the list checksum. describe()
 * and page() write the same text form and have to change together.
 */
#include "EntityIdToLastModifiedMap.h"

#include <QTest>

Q_DECLARE_METATYPE(EntityIdToLastModifiedMap)
Q_DECLARE_METATYPE(EntityPageList)

namespace {

// Entries may be given in any order. The results are sorted by id, as the row that inserts 4
// before 3 shows.
EntityIdToLastModifiedMap map(std::initializer_list<std::pair<qint64, qint64>> entries)
{
    EntityIdToLastModifiedMap result;
    for (const auto &[id, utcMillis] : entries)
        result.insert(id, utcMillis);
    return result;
}

// Ids 1 to 5, each with id times 100 as its time.
EntityIdToLastModifiedMap fiveEntries()
{
    return map({{1, 100}, {2, 200}, {3, 300}, {4, 400}, {5, 500}});
}

// Pages as "first-last:digest" joined by blanks.
QString describe(const EntityPageList &pages)
{
    QStringList texts;
    for (const EntityPage &page : pages.pages())
        texts.append(QStringLiteral("%1-%2:%3")
                         .arg(page.firstEntityId())
                         .arg(page.lastEntityId())
                         .arg(QString::fromLatin1(page.checksum().toHex())));
    return texts.join(QLatin1Char(' '));
}

// The digests below were computed outside this code: the records of a page
// written out as hex (id, then time, each 8 bytes little-endian) and run
// through "echo <hex> | xxd -r -p | sha1sum". For example the page of ids
// 1 and 2: 0100000000000000 6400000000000000 0200000000000000 c800000000000000.
const char *const Ids1And2 = "65de6f4c9cf0681d71c5aeb94f6806be3e449c65";
const char *const Ids3And4 = "c1e3a8e30d18ae43883f838840925951fdb83f6f";
// Differs from the digest above by a single time, 301 instead of 300 for id 3.
const char *const Ids3At301And4 = "787571496abc6f4cb02fe10edd2c6d9e3c483625";
const char *const Id5 = "afa30b71aadba0fe67c5a178dc29344ffc59d9d0";
const char *const Id1 = "eab68e18b90f8129622152ffcd7cfe35db533da9";
const char *const Id2 = "ff3b6e0ecb85b05fd4970603ae545b00d62aeb68";
// Serves both as a page of size 1 and as the short last page in debugTexts(), because a digest
// depends on the records alone and not on the page size.
const char *const Id3 = "17fc3fe0b72270c3c70316ba8202116fdc8cc82e";
const char *const Id4 = "2ef21a5fb2545be02c55554bfc26ee405a4f69bc";
// Id -1 with time -2: ffffffffffffffff feffffffffffffff.
const char *const IdMinus1 = "13a028efaada1d34a24bd437ff56e95984f13294";

// Gives the text describe() writes for one page, such as "1-2:" followed by the 40 hex digits.
QString page(const char *range, const char *digest)
{
    return QLatin1String(range) + QLatin1Char(':') + QLatin1String(digest);
}

} // namespace

class EntityPageListTest : public QObject
{
    Q_OBJECT

private slots:
    void pages_data()
    {
        QTest::addColumn<EntityIdToLastModifiedMap>("entries");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<QString>("expected");
        const QString fivePages = QStringList{page("1-1", Id1), page("2-2", Id2), page("3-3", Id3), page("4-4", Id4),
                                              page("5-5", Id5)}
                                      .join(QLatin1Char(' '));
        QTest::newRow("size 2: a short last page")
            << fiveEntries() << qint64(2)
            << QStringList{page("1-2", Ids1And2), page("3-4", Ids3And4), page("5-5", Id5)}.join(QLatin1Char(' '));
        QTest::newRow("size 1") << fiveEntries() << qint64(1) << fivePages;
        // A size below 1 is raised to 1, so this row and the next expect the same five pages as
        // size 1.
        QTest::newRow("size 0 counts as 1") << fiveEntries() << qint64(0) << fivePages;
        QTest::newRow("negative size counts as 1") << fiveEntries() << qint64(-3) << fivePages;
        QTest::newRow("one time changed: one page differs")
            << map({{1, 100}, {2, 200}, {3, 301}, {4, 400}, {5, 500}}) << qint64(2)
            << QStringList{page("1-2", Ids1And2), page("3-4", Ids3At301And4), page("5-5", Id5)}.join(QLatin1Char(' '));
        QTest::newRow("ids need not be contiguous")
            << map({{4, 400}, {3, 300}}) << qint64(10) << page("3-4", Ids3And4);
        // The text is the first id -1, a dash and the last id -1. Negative numbers enter the
        // digest in two's complement, hence the ff bytes noted at IdMinus1.
        QTest::newRow("negative id and time") << map({{-1, -2}}) << qint64(2) << page("-1--1", IdMinus1);
        // No entries give no pages, not one page with the digest of no input.
        QTest::newRow("empty map") << EntityIdToLastModifiedMap() << qint64(2) << "";
        QTest::newRow("empty map, size 0") << EntityIdToLastModifiedMap() << qint64(0) << "";
    }

    void pages()
    {
        QFETCH(EntityIdToLastModifiedMap, entries);
        QFETCH(qint64, pageSize);
        QFETCH(QString, expected);
        QCOMPARE(describe(entries.toEntityPageList(pageSize)), expected);
    }

    void listChecksum_data()
    {
        QTest::addColumn<EntityPageList>("pages");
        QTest::addColumn<QByteArray>("expected");
        // SHA-1 of the page digests back to back, computed as above.
        QTest::newRow("no pages: digest of no input")
            << EntityPageList() << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        // The page is built from a given digest, which tests the list checksum apart from the
        // paging. The 20 raw bytes are hashed, not their 40 hex digits.
        QTest::newRow("one page: digest of its 20 bytes")
            << EntityPageList({EntityPage(1, 2, QByteArray::fromHex(Ids1And2))})
            << QByteArray("427049f0f45ea30e3e0ab60387cc8531ce61735a");
        QTest::newRow("three pages") << fiveEntries().toEntityPageList(2)
                                     << QByteArray("92438a8a6f8260cdba84ff401538fad04486854b");
        // Just the middle page differs from the row above, yet the list checksum changes, so
        // comparing this one value reveals that some page differs.
        QTest::newRow("one time changed")
            << map({{1, 100}, {2, 200}, {3, 301}, {4, 400}, {5, 500}}).toEntityPageList(2)
            << QByteArray("75adc89c0d2125f281827d59d87f6d0c537893dc");
    }

    void listChecksum()
    {
        QFETCH(EntityPageList, pages);
        QFETCH(QByteArray, expected);
        QCOMPARE(pages.checksum().toHex(), expected);
    }

    void entityIds()
    {
        // Id 3 is inserted first and both times are equal, so the order 1, 3 comes from the ids.
        QCOMPARE(map({{3, 7}, {1, 7}}).entityIds().list(), (QList<qint64>{1, 3}));
        QVERIFY(EntityIdToLastModifiedMap().entityIds().list().isEmpty());
    }

    void debugTexts()
    {
        QCOMPARE(EntityIdToLastModifiedMap().toString(), QStringLiteral("EntityIdToLastModifiedMap[]"));
        QCOMPARE(map({{5, 1000}, {-2, 20}}).toString(), QStringLiteral("EntityIdToLastModifiedMap[-2:20, 5:1000]"));
        QCOMPARE(EntityPageList().toString(), QStringLiteral("EntityPageList[]"));
        // Three entries at size 2 make a full page 1-2 and a short page 3-3.
        QCOMPARE(map({{1, 100}, {2, 200}, {3, 300}}).toEntityPageList(2).toString(),
                 QStringLiteral("EntityPageList[{1-2:%1}, {3-3:%2}]").arg(QLatin1String(Ids1And2), QLatin1String(Id3)));
    }
};

QTEST_GUILESS_MAIN(EntityPageListTest)
#include "EntityPageListTest.moc"

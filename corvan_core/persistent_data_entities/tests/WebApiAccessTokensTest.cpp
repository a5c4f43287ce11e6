/*
 * Checks access token records, each with a user id, an expiry and a token digest, and the set that
 * holds one record per user. The set keeps a map from user id to record and an index from digest
 * to user id, and insert() has to change both together so that a replaced digest stops working.
 * Just the records are stored, as one item per token, and the index is rebuilt on reading. A bad
 * token inside a readable set is dropped, whereas a set with a wrong structure is refused as a
 * whole.
 */
#include "ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// SHA-1 yields 20 bytes, which is the length 0x14 expected in tokenLayout().
QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray tokenBlob(qint64 userId, const QByteArray &digest)
{
    return WebApiAccessToken(userId, -1, digest).toByteArray();
}

// A set blob: one ByteArray item per given token blob, in the given order.
QByteArray setBlob(const QList<QByteArray> &tokenBlobs)
{
    ArgList list;
    for (const QByteArray &blob : tokenBlobs)
        list.appendByteArray(blob);
    return list.bytes();
}

// The records as "user:expiry:first digest byte" in map order, plus the
// lookup of each record's digest, so a stale index shows up.
QStringList contents(const WebApiAccessTokens &tokens)
{
    QStringList result;
    // Iterating a QMap this way visits its values in ascending key order, so the records come out
    // by user id.
    for (const WebApiAccessToken &token : tokens.userIdToTokenMap())
        result.append(QStringLiteral("%1:%2:%3->%4")
                          .arg(token.userId())
                          .arg(token.expireUtcInMillis())
                          .arg(QString::fromLatin1(token.tokenHash().left(1).toHex()))
                          .arg(tokens.userIdByTokenHash(token.tokenHash())));
    // The size is needed as well: a digest left behind by a replaced record belongs to no record,
    // so the lookups above would not reveal it, but the index would be one entry too large.
    result.append(QStringLiteral("index %1").arg(tokens.tokenHashToUserIdHash().size()));
    return result;
}

// The digests must stay above A, B and C. Objects in one source file are initialized in the order
// of their definition, and the short texts are cut from the finished digests.
const QByteArray DigestA = sha1("token a");
const QByteArray DigestB = sha1("token b");
const QByteArray DigestC = sha1("token c");
const QString A = QString::fromLatin1(DigestA.left(1).toHex());
const QString B = QString::fromLatin1(DigestB.left(1).toHex());
const QString C = QString::fromLatin1(DigestC.left(1).toHex());

} // namespace

class WebApiAccessTokensTest : public QObject
{
    Q_OBJECT

private slots:
    void tokenLayout()
    {
        // Given as literal bytes so that the expected layout does not depend on a hash. Both
        // numbers take eight bytes, low byte first, and -1 becomes eight ff bytes.
        const QByteArray digest = hex("00112233445566778899aabbccddeeff00112233");
        QCOMPARE(WebApiAccessToken(5, -1, digest).toByteArray().toHex(' '),
                 (hex("08 0500000000000000  08 ffffffffffffffff  18 14000000") + digest).toHex(' '));
        // A null token is written as no bytes at all, not as three empty items.
        QCOMPARE(WebApiAccessToken().toByteArray(), QByteArray());
    }

    void tokenFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("expiry");
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<QStringList>("log");
        const QStringList wrong{"critical Wrong args"};
        ArgList extra;
        extra.appendString(QStringLiteral("x"));
        QTest::newRow("round trip") << tokenBlob(5, DigestA) << false << qint64(5) << qint64(-1) << DigestA
                                    << QStringList();
        // A negative user id and an empty digest still make a valid, non-null token. The reader
        // checks the number and types of the items, not their values.
        QTest::newRow("expiry kept") << WebApiAccessToken(-7, 1700000000000, QByteArray()).toByteArray() << false
                                     << qint64(-7) << qint64(1700000000000) << QByteArray() << QStringList();
        // Items after the first three are ignored without a log line, so a blob with an added
        // field can still be read.
        QTest::newRow("extra item") << tokenBlob(5, DigestA) + extra.bytes() << false << qint64(5) << qint64(-1)
                                    << DigestA << QStringList();
        // These are the bytes a null token writes. Reading them gives a null token again, but logs
        // an error, so null does not make the round trip silently.
        QTest::newRow("empty") << QByteArray() << true << qint64(0) << qint64(0) << QByteArray() << wrong;
        QTest::newRow("two items") << hex("08 0500000000000000  08 ffffffffffffffff") << true << qint64(0)
                                   << qint64(0) << QByteArray() << wrong;
        // The item types must match exactly: an Int32 is not widened to the Int64 user id, even
        // though 5 would fit.
        QTest::newRow("Int32 user id") << hex("06 05000000  08 ffffffffffffffff  18 00000000") << true << qint64(0)
                                       << qint64(0) << QByteArray() << wrong;
        QTest::newRow("String digest") << hex("08 0500000000000000  08 ffffffffffffffff  1a 01000000 41") << true
                                       << qint64(0) << qint64(0) << QByteArray() << wrong;
        // One missing digest byte makes the whole token null. The user id, which is still intact,
        // is not kept.
        QTest::newRow("truncated") << tokenBlob(5, DigestA).chopped(1) << true << qint64(0) << qint64(0)
                                   << QByteArray() << wrong;
    }

    void tokenFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(bool, isNull);
        QFETCH(qint64, userId);
        QFETCH(qint64, expiry);
        QFETCH(QByteArray, digest);
        QFETCH(QStringList, log);
        LogCapture capture;
        const WebApiAccessToken token = WebApiAccessToken::fromByteArray(blob);
        QCOMPARE(token.isNull(), isNull);
        QCOMPARE(token.userId(), userId);
        QCOMPARE(token.expireUtcInMillis(), expiry);
        QCOMPARE(token.tokenHash(), digest);
        QCOMPARE(capture.lines(), log);
    }

    void setFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("expected"); // the target starts with a record for user 99
        QTest::addColumn<QStringList>("log");
        const QStringList untouched{"99:-1:" + C + "->99", "index 1"};
        const QStringList wrong{"critical Wrong args"};
        // An empty blob is a valid empty set. It is accepted, and the record for user 99
        // disappears from the target.
        QTest::newRow("empty") << QByteArray() << true << QStringList{"index 0"} << QStringList();
        QTest::newRow("two users, written out of order")
            << setBlob({tokenBlob(7, DigestB), tokenBlob(5, DigestA)}) << true
            << QStringList{"5:-1:" + A + "->5", "7:-1:" + B + "->7", "index 2"} << QStringList();
        // The middle item is a readable ByteArray but holds just two of the three token fields. It
        // costs one log line and no more: the tokens on both sides are kept, and the call still
        // returns true.
        QTest::newRow("bad token in the middle is dropped")
            << setBlob({tokenBlob(5, DigestA), hex("08 0500000000000000  08 ffffffffffffffff"), tokenBlob(7, DigestB)})
            << true << QStringList{"5:-1:" + A + "->5", "7:-1:" + B + "->7", "index 2"} << wrong;
        QTest::newRow("empty token item is dropped") << setBlob({QByteArray(), tokenBlob(5, DigestA)}) << true
                                                     << QStringList{"5:-1:" + A + "->5", "index 1"} << wrong;
        // Two records for one user: the later one stays, the earlier digest no longer works.
        QTest::newRow("same user twice") << setBlob({tokenBlob(5, DigestA), tokenBlob(5, DigestB)}) << true
                                         << QStringList{"5:-1:" + B + "->5", "index 1"} << QStringList();
        {
            // An item that is not a ByteArray breaks the set itself, not just one token. The call
            // returns false, and the valid first token does not reach the target either.
            ArgList list;
            list.appendByteArray(tokenBlob(5, DigestA));
            list.appendInt32(3);
            QTest::newRow("second item Int32") << list.bytes() << false << untouched << wrong;
        }
        // Announces 0x7fffffff bytes with none following, so the list cannot be read and the
        // target keeps its old content.
        QTest::newRow("garbage") << hex("18 ffffff7f") << false << untouched << wrong;
    }

    void setFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(bool, accepted);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, log);
        WebApiAccessTokens target;
        // The record already in the target separates the outcomes: an accepted blob must replace
        // it, a refused one must leave it and its index entry alone.
        target.insert(WebApiAccessToken(99, -1, DigestC));
        {
            // The inner block ends this capture before the second one below starts, so the log
            // lines of the two reads are compared separately.
            LogCapture capture;
            QCOMPARE(WebApiAccessTokens::fromByteArray(blob, &target), accepted);
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(contents(target), expected);

        LogCapture capture;
        // The variant without a target has no old content to keep, so a refused blob gives an
        // empty set. It logs the same lines as the first read.
        QCOMPARE(contents(WebApiAccessTokens::fromByteArrayOrEmpty(blob)),
                 accepted ? expected : QStringList{"index 0"});
        QCOMPARE(capture.lines(), log);
    }

    void setLayout()
    {
        WebApiAccessTokens tokens;
        // An empty set writes no bytes, which matches the empty blob accepted in
        // setFromByteArray().
        QCOMPARE(tokens.toByteArray(), QByteArray());
        tokens.insert(WebApiAccessToken(7, -1, DigestB));
        tokens.insert(WebApiAccessToken(5, -1, DigestA));
        // Ascending user id, whatever the insertion order; the index is not written.
        QCOMPARE(tokens.toByteArray().toHex(' '), setBlob({tokenBlob(5, DigestA), tokenBlob(7, DigestB)}).toHex(' '));
    }

    void renewedTokenReplacesTheOldOne()
    {
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(5, -1, DigestA));
        tokens.insert(WebApiAccessToken(6, -1, DigestC));
        // Replaces the record of user 5. insert() must remove DigestA from the index as well as
        // add DigestB, leaving two records and two index entries.
        tokens.insert(WebApiAccessToken(5, -1, DigestB));
        QCOMPARE(tokens.userIdByTokenHash(DigestB), 5);
        // The old token must stop working once it has been renewed.
        QCOMPARE(tokens.userIdByTokenHash(DigestA), -1);
        QCOMPARE(tokens.userIdByTokenHash(DigestC), 6);
        QCOMPARE(contents(tokens), (QStringList{"5:-1:" + B + "->5", "6:-1:" + C + "->6", "index 2"}));
        QCOMPARE(tokens.toByteArray(), setBlob({tokenBlob(5, DigestB), tokenBlob(6, DigestC)}));
        // What is stored reads back the same way.
        const WebApiAccessTokens stored = WebApiAccessTokens::fromByteArrayOrEmpty(tokens.toByteArray());
        QCOMPARE(stored.userIdByTokenHash(DigestA), -1);
        QCOMPARE(stored.userIdByTokenHash(DigestB), 5);
    }

    void renewalKeepsAnotherUsersEqualDigest()
    {
        // Should two users ever hold the same digest, the later one owns the
        // lookup, and the earlier user's renewal must not remove it.
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(5, -1, DigestA));
        tokens.insert(WebApiAccessToken(6, -1, DigestA));
        QCOMPARE(tokens.userIdByTokenHash(DigestA), 6);
        // User 5's old record still holds DigestA, but the index now maps that digest to user 6.
        // Before removing an old digest, insert() therefore has to check that the index entry
        // still belongs to the user being renewed.
        tokens.insert(WebApiAccessToken(5, -1, DigestB));
        QCOMPARE(tokens.userIdByTokenHash(DigestA), 6);
        QCOMPARE(tokens.userIdByTokenHash(DigestB), 5);
    }

    void nullTokenIsRefused()
    {
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(5, -1, DigestA));
        LogCapture capture;
        // A null token is logged and ignored. Storing it would add a record under user id 0, the
        // id that a null token reports.
        tokens.insert(WebApiAccessToken());
        QCOMPARE(capture.lines(), QStringList{"critical token.isNull()"});
        QCOMPARE(contents(tokens), (QStringList{"5:-1:" + A + "->5", "index 1"}));
    }

    void userIdByTokenHash_data()
    {
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<qint64>("userId");
        QTest::newRow("the record's digest") << sha1("the token") << qint64(5);
        QTest::newRow("digest of other bytes") << sha1("another token") << qint64(-1);
        // The lookup takes the digest, never the token itself.
        QTest::newRow("token undigested") << QByteArray("the token") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
    }

    void userIdByTokenHash()
    {
        QFETCH(QByteArray, digest);
        QFETCH(qint64, userId);
        WebApiAccessTokens tokens;
        // On an empty set each of the digests, including the empty one, gives -1, the value for
        // not found.
        QCOMPARE(tokens.userIdByTokenHash(digest), -1);
        tokens.insert(WebApiAccessToken(5, -1, sha1("the token")));
        QCOMPARE(tokens.userIdByTokenHash(digest), userId);
    }

    void debugTextShowsOnlyTheCount()
    {
        WebApiAccessTokens tokens;
        // The text names the number of records and nothing from them, so user ids and digests do
        // not end up in logs that print the set.
        QCOMPARE(tokens.toString(), QStringLiteral("WebApiAccessTokens[m_userIdToTokenMap.size()=0]"));
        tokens.insert(WebApiAccessToken(5, -1, DigestA));
        tokens.insert(WebApiAccessToken(7, -1, DigestB));
        QCOMPARE(tokens.toString(), QStringLiteral("WebApiAccessTokens[m_userIdToTokenMap.size()=2]"));
    }
};

// Provides main() without a GUI application. The moc output has to be included below the class
// because Q_OBJECT is used in a .cpp.
QTEST_GUILESS_MAIN(WebApiAccessTokensTest)
#include "WebApiAccessTokensTest.moc"

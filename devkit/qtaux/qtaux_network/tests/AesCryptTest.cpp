/*
 * Checks AesCrypt against the openssl command-line tool, and its behaviour with threads, changing
 * keys and refused input. patternBytes() supplies repeatable plaintext, opensslCtr() the reference
 * ciphertext, and MessageLog the messages a call left behind. The tests rely on one layout: a
 * 16-byte IV, then as many ciphertext bytes as there was plaintext. Qt Test runs matchesOpenSsl()
 * and refusedInput() once for each row that their _data functions add.
 */
#include "AesCrypt.h"

#include "MessageLog.h"
#include "ToolRun.h"

#include <QSet>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// 64 hex digits give the 32 bytes a key must have. It is constant so that openssl can be given the
// same key.
const QByteArray FixedKey =
    QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

QByteArray patternBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Gives 11, 48, 85 and so on. As 37 is odd, the values repeat only after 256 bytes, so
    // neighbouring 16-byte blocks differ and a swapped or repeated one shows.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + 11) & 0xff);
    return bytes;
}

// OpenSSL's own AES-256-CTR of the data under FixedKey and the IV.
QByteArray opensslCtr(const QByteArray &data, const QByteArray &iv)
{
    // With -K and -iv the tool takes key and IV as they are, derives nothing from a passphrase and
    // writes no salt header, so its output is the bare ciphertext.
    const ToolRun run = ToolRun::run("openssl",
                                     {"enc", "-aes-256-ctr", "-K", QString::fromLatin1(FixedKey.toHex()), "-iv",
                                      QString::fromLatin1(iv.toHex())},
                                     data);
    // Warns and goes on; the comparison in the calling test decides the outcome.
    if (run.exitCode != 0)
        qWarning() << "openssl enc failed:" << run.err;
    return run.out;
}

} // namespace

class AesCryptTest : public QObject
{
    Q_OBJECT

private slots:
    void objectsPerThread()
    {
        // Each thread keeps its own object; these are the first to to load
        // the provider.
        QList<QThread *> threads;
        // The threads count mismatches instead of using QCOMPARE, which on failure would return
        // from the lambda and not from the test.
        QAtomicInt failures = 0;
        for (int i = 0; i < 8; ++i) {
            threads << QThread::create([&failures] {
                AesCrypt crypt = AesCrypt::create();
                const QByteArray key = AesCrypt::generateKey();
                const QByteArray plain = patternBytes(1000);
                for (int round = 0; round < 50; ++round) {
                    if (crypt.decrypt(crypt.encrypt(plain, key), key) != plain)
                        failures.fetchAndAddRelaxed(1);
                }
            });
        }
        for (QThread *thread : threads)
            thread->start();
        // A thread must have ended before its object is deleted. The limit of 60 seconds turns a
        // deadlock into a failed test.
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        // A relaxed load is enough, since waiting for the threads has made their additions
        // visible.
        QCOMPARE(failures.loadRelaxed(), 0);
    }

    void matchesOpenSsl_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("iv");
        // Ends in feff, so the second block already counts with ff00 there: a row of 17 bytes or
        // more tests a carry between bytes.
        const QByteArray iv = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
        QTest::newRow("1 byte") << patternBytes(1) << iv;
        QTest::newRow("one block less one") << patternBytes(15) << iv;
        QTest::newRow("one block") << patternBytes(16) << iv;
        QTest::newRow("one block and one") << patternBytes(17) << iv;
        QTest::newRow("text") << QByteArray("Grüße aus dem Serverraum\n") << iv;
        QTest::newRow("100 KiB") << patternBytes(100 * 1024) << iv;
        // The counter carries across all 128 bits.
        QTest::newRow("counter wraps") << patternBytes(64) << QByteArray(16, char(0xff));
        // 64 bytes are four blocks. The second needs a carry from the lower 8 bytes into the upper
        // 8, which a 64-bit counter would lose.
        QTest::newRow("carry into upper half") << patternBytes(64)
                                               << QByteArray::fromHex("0000000000000000ffffffffffffffff");
    }

    // Compares in both directions with a second implementation, because a round trip through
    // AesCrypt alone would also succeed with a wrong counter or byte order.
    void matchesOpenSsl()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, iv);
        AesCrypt crypt = AesCrypt::create();

        // Our ciphertext, under the IV we picked, is OpenSSL's.
        const QByteArray sealed = crypt.encrypt(plain, FixedKey);
        // A plaintext of 17 bytes gives 33: the IV and no padding to a full block.
        QCOMPARE(sealed.size(), plain.size() + 16);
        QCOMPARE(sealed.mid(16), opensslCtr(plain, sealed.left(16)));

        // OpenSSL's ciphertext under a given IV opens to the plaintext, and
        // is ours under the same IV.
        const QByteArray theirs = opensslCtr(plain, iv);
        QCOMPARE(theirs.size(), plain.size());
        QCOMPARE(crypt.decrypt(iv + theirs, FixedKey), plain);
        QCOMPARE(crypt.encrypt(plain, FixedKey, iv), iv + theirs);

        // Padding has no effect on a stream mode.
        QVERIFY(crypt.setPaddingEnabled(false));
        QCOMPARE(crypt.decrypt(iv + theirs, FixedKey), plain);
    }

    void freshIvAndKeysPerCall()
    {
        AesCrypt crypt = AesCrypt::create();
        const QByteArray key = AesCrypt::generateKey();
        QCOMPARE(key.size(), 32);
        QVERIFY(key != AesCrypt::generateKey());

        const QByteArray plain = patternBytes(40);
        const QByteArray first = crypt.encrypt(plain, key);
        const QByteArray second = crypt.encrypt(plain, key);
        // Key and plaintext are the same in both calls, so the difference in ciphertext comes from
        // the IV alone.
        QVERIFY(first.left(16) != second.left(16));
        QVERIFY(first.mid(16) != second.mid(16));

        // One object alternates directions and keys.
        const QByteArray otherKey = AesCrypt::generateKey();
        const QByteArray third = crypt.encrypt(plain, otherKey);
        // The context last worked with otherKey. This opens only if each call sets its own key and
        // takes the IV from its data.
        QCOMPARE(crypt.decrypt(first, key), plain);
        QCOMPARE(crypt.decrypt(third, otherKey), plain);
        QCOMPARE(crypt.decrypt(second, key), plain);
    }

    // Counter mode carries no check value, so decrypt() cannot tell a wrong key: it returns other
    // bytes of the right length and logs nothing. Callers have to recognise valid plaintext
    // themselves.
    void wrongKeyGivesGarbageSilently()
    {
        AesCrypt crypt = AesCrypt::create();
        const QByteArray plain = patternBytes(33);
        const QByteArray sealed = crypt.encrypt(plain, FixedKey);
        MessageLog log;
        const QByteArray opened = crypt.decrypt(sealed, AesCrypt::generateKey());
        QCOMPARE(opened.size(), plain.size());
        QVERIFY(opened != plain);
        QVERIFY(log.entries().isEmpty());
    }

    // An ivSize of -1 stands for a call without an IV, and an empty message for no critical
    // message. Each refused row breaks a single rule, so the expected message does not depend on
    // the order of the checks.
    void refusedInput_data()
    {
        QTest::addColumn<int>("keySize");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("ivSize");
        QTest::newRow("16-byte key, encrypt") << 16 << true << 10 << "Invalid crypt key size." << -1;
        QTest::newRow("16-byte key, decrypt") << 16 << false << 40 << "Invalid crypt key size." << -1;
        QTest::newRow("33-byte key, encrypt") << 33 << true << 10 << "Invalid crypt key size." << -1;
        QTest::newRow("33-byte key, decrypt") << 33 << false << 40 << "Invalid crypt key size." << -1;
        QTest::newRow("empty key") << 0 << true << 10 << "Invalid crypt key size." << -1;
        QTest::newRow("encrypt nothing") << 32 << true << 0 << "Insufficient input data" << -1;
        QTest::newRow("decrypt nothing") << 32 << false << 0 << "Insufficient input data" << -1;
        QTest::newRow("decrypt 15 bytes") << 32 << false << 15 << "Insufficient input data" << -1;
        // 16 bytes pass the length check and leave nothing to decrypt. The result is empty without
        // a message, so an empty result alone does not prove a failure.
        QTest::newRow("decrypt the IV alone") << 32 << false << 16 << "" << -1;
        QTest::newRow("15-byte IV given") << 32 << true << 10 << "Invalid IV size." << 15;
        QTest::newRow("17-byte IV given") << 32 << true << 10 << "Invalid IV size." << 17;
    }

    void refusedInput()
    {
        QFETCH(int, keySize);
        QFETCH(bool, encrypt);
        QFETCH(int, dataSize);
        QFETCH(QString, message);
        QFETCH(int, ivSize);

        // Key bytes on a heap block of exactly their size, so reading past
        // them trips the address sanitizer.
        std::unique_ptr<char[]> keyBytes(new char[std::max(keySize, 1)]);
        std::fill_n(keyBytes.get(), keySize, char(0x5a));
        // fromRawData() does not copy, so reads of the key hit the heap block itself; keyBytes has
        // to outlive key.
        const QByteArray key = QByteArray::fromRawData(keyBytes.get(), keySize);

        AesCrypt crypt = AesCrypt::create();
        MessageLog log;
        const QByteArray data = patternBytes(dataSize);
        const QByteArray result = ivSize >= 0 ? crypt.encrypt(data, key, QByteArray(ivSize, 'i'))
                                  : encrypt   ? crypt.encrypt(data, key)
                                              : crypt.decrypt(data, key);
        QVERIFY(result.isEmpty());
        // Expects exactly one message, as a refused call must stop at its first failed check.
        QCOMPARE(log.texts(QtCriticalMsg), message.isEmpty() ? QStringList() : QStringList{message});
    }
};

// A core application without a GUI is enough here. The .moc include below is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(AesCryptTest)
#include "AesCryptTest.moc"

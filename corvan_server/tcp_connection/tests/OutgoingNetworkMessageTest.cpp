/*
 * Checks that an outgoing message builds its plain and its compressed frame at most once each,
 * however often and from however many threads they are requested. A message type that counts its
 * toArgs() calls stands in for a real one, so the counter shows how many serialisations the
 * requests cost. One test compares the frames with those of a separate reference message; the
 * other lets eight threads compete for one message.
 */
#include "OutgoingNetworkMessage.h"

#include "DataFrame.h"

#include <QTest>
#include <QThread>

#include <atomic>

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

namespace {

// Counts its serialisations.
class CountingMessage : public NetworkMessage
{
public:
    CountingMessage(NetworkMessageType type, const QByteArray &blob, std::atomic<int> *calls)
        : NetworkMessage(type, false)
        , m_blob(blob)
        , m_calls(calls)
    {
    }
    ArgList toArgs() const override
    {
        // Atomic because the threads of concurrentWorkersShareTheForms() may get here at the same
        // time, one for each form.
        ++*m_calls;
        ArgList args;
        args.appendByteArray(m_blob);
        return args;
    }
    QString toString() const override { return QStringLiteral("CountingMessage"); }

private:
    QByteArray m_blob;
    std::atomic<int> *m_calls;
};

QByteArray repeated(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Cycles through the letters a to g, so size 9 gives "abcdefgab": equal sizes give equal
    // bytes, and large blobs compress well.
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 7);
    return bytes;
}

} // namespace

class OutgoingNetworkMessageTest : public QObject
{
    Q_OBJECT

private slots:
    // Each form is serialised once, whatever the order and number of requests.
    void framesAreMadeOncePerForm_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("blobSize");
        QTest::addColumn<QList<bool>>("requests");
        QTest::addColumn<int>("serialisations");
        // Checked apart from the requests, so a row that asks for the plain form only can still
        // expect true.
        QTest::addColumn<bool>("isCompressedFormDifferent");

        const int compressible = NetworkMessageType::ServerErrorEvent;
        const int incompressible = NetworkMessageType::UserPictureChangedEvent;
        QTest::newRow("large, compressed form first")
            << compressible << 4000 << QList<bool>{true, false, true, false} << 2 << true;
        QTest::newRow("large, plain form only") << compressible << 4000 << QList<bool>{false, false} << 1 << true;
        // The compressed request comes first and its serialisation also answers the two plain
        // ones, hence 1 instead of 2.
        QTest::newRow("short arguments serve both forms")
            << compressible << 100 << QList<bool>{true, false, false} << 1 << false;
        QTest::newRow("type never compressed") << incompressible << 4000 << QList<bool>{true, false} << 1 << false;
    }
    void framesAreMadeOncePerForm()
    {
        QFETCH(int, type);
        QFETCH(int, blobSize);
        QFETCH(QList<bool>, requests);
        QFETCH(int, serialisations);
        QFETCH(bool, isCompressedFormDifferent);

        std::atomic<int> calls = 0;
        // The reference serialises on every comparison; with a counter of its own it leaves calls
        // untouched.
        std::atomic<int> referenceCalls = 0;
        const CountingMessage reference(NetworkMessageType::fromInt(type), repeated(blobSize), &referenceCalls);
        OutgoingNetworkMessage outgoing(
            new CountingMessage(NetworkMessageType::fromInt(type), repeated(blobSize), &calls));
        for (bool compressed : requests)
            QCOMPARE(outgoing.frame(compressed), DataFrame(reference.toByteArray(compressed)).toByteArray());
        // Must come before the next check, which asks for both forms and would add a serialisation
        // in the plain-only row.
        QCOMPARE(calls.load(), serialisations);
        QCOMPARE(outgoing.frame(true) != outgoing.frame(false), isCompressedFormDifferent);
    }

    // Workers of many threads asking at once still share one serialisation per form.
    void concurrentWorkersShareTheForms()
    {
        std::atomic<int> calls = 0;
        const auto outgoing = QSharedPointer<const OutgoingNetworkMessage>::create(
            new CountingMessage(NetworkMessageType::ServerErrorEvent, repeated(100000), &calls));
        const QByteArray plain = outgoing->frame(false);
        // The message that made the plain sample counted into the same variable; from here only
        // the fresh one does.
        calls = 0;
        const auto fresh = QSharedPointer<const OutgoingNetworkMessage>::create(
            new CountingMessage(NetworkMessageType::ServerErrorEvent, repeated(100000), &calls));

        std::atomic<int> mismatches = 0;
        QList<QThread *> threads;
        for (int i = 0; i < 8; ++i) {
            threads.append(QThread::create([fresh, &plain, &mismatches, i] {
                const bool compressed = i % 2 == 0;
                const QByteArray frame = fresh->frame(compressed);
                // Counts a compressed request that got the plain bytes, or a plain request that
                // got others.
                if (compressed == (frame == plain))
                    ++mismatches;
            }));
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QCOMPARE(mismatches.load(), 0);
        // Four threads asked for each form, yet one serialisation per form is allowed.
        QCOMPARE(calls.load(), 2);
    }
};

QTEST_GUILESS_MAIN(OutgoingNetworkMessageTest)
#include "OutgoingNetworkMessageTest.moc"

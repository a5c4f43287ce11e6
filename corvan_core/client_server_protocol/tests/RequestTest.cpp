/*
 * Checks what requests and responses share: the process-wide request id counter, the session id
 * hash, the request and response flags, and the base text of a response. LogoutRequest and
 * LogoutResponse serve as concrete messages for the last two. Qt Test runs the slots in the order
 * they are declared, and the counter keeps its value between them, so a slot that takes ids has to
 * stay below the first one.
 */
#include "client_server_protocol/LogoutRequest.h"
#include "client_server_protocol/Request.h"

#include "HexBytes.h"

#include <QTest>
#include <QThread>

#include <algorithm>
#include <vector>

using namespace client_server_protocol;

class RequestTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the counter is process-wide and starts at 1.
    void nextRequestIdCounts()
    {
        QCOMPARE(Request::nextRequestId(), 1);
        QCOMPARE(Request::nextRequestId(), 2);
        QCOMPARE(Request::nextRequestId(), 3);
    }

    // Takes 8 * 2000 = 16000 ids from eight threads at once and expects no id twice.
    void nextRequestIdIsDistinctAcrossThreads()
    {
        constexpr int ThreadCount = 8;
        constexpr int IdsPerThread = 2000;
        // The outer vector gets its full size before a thread starts and each thread appends only
        // to its own inner vector, so the collecting needs no lock.
        std::vector<std::vector<qint32>> ids(ThreadCount);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < ThreadCount; ++t) {
            // t is captured by value because the loop goes on changing it while the thread runs.
            threads.emplace_back(QThread::create([&ids, t] {
                for (int i = 0; i < IdsPerThread; ++i)
                    ids[std::size_t(t)].push_back(Request::nextRequestId());
            }));
            threads.back()->start();
        }
        // The inner vectors may be read only after their threads have ended.
        for (auto &thread : threads)
            QVERIFY(thread->wait());
        std::vector<qint32> all;
        for (const auto &chunk : ids)
            all.insert(all.end(), chunk.begin(), chunk.end());
        // Sorting puts equal ids side by side, which is where adjacent_find looks for them.
        std::sort(all.begin(), all.end());
        QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
        QCOMPARE(all.size(), std::size_t(ThreadCount * IdsPerThread));
    }

    void userSessionIdHash_data()
    {
        QTest::addColumn<QByteArray>("sessionId");
        QTest::addColumn<QByteArray>("hash");

        // The first 16 of the 20 bytes of SHA-1.
        QTest::newRow("empty") << QByteArray() << hex("da39a3ee5e6b4b0d3255bfef95601890");
        QTest::newRow("abc") << QByteArray("abc") << hex("a9993e364706816aba3e25717850c26c");
        // Zero bytes count as data: the hash covers the whole length of the array and doesn't stop
        // at the first one.
        QTest::newRow("32 zero bytes") << QByteArray(32, '\0') << hex("de8a847bff8c343d69b853a215e6ee77");
    }

    void userSessionIdHash()
    {
        QFETCH(QByteArray, sessionId);
        QFETCH(QByteArray, hash);
        QCOMPARE(NetworkMessage::userSessionIdHash(sessionId).toHex(), hash.toHex());
    }

    void kinds()
    {
        const LogoutRequest request(1);
        const LogoutResponse response(1, ResponseError());
        QVERIFY(request.isRequest());
        QVERIFY(!request.isResponse());
        QVERIFY(response.isResponse());
        QVERIFY(!response.isRequest());
    }

    // The base text of every response: its pairs between balanced brackets.
    void responseBaseText_data()
    {
        QTest::addColumn<qint32>("requestId");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("text");

        QTest::newRow("NoError") << 5 << QString()
                                 << "Response[m_requestId=5, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]]";
        // Brackets in an error text are not escaped, so the text ends in three closing brackets:
        // one of its own and two of the enclosing objects.
        QTest::newRow("error, negative id")
            << -5 << QStringLiteral("a [b]")
            << "Response[m_requestId=-5, m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=a [b]]]";
    }

    void responseBaseText()
    {
        QFETCH(qint32, requestId);
        QFETCH(QString, errorText);
        QFETCH(QString, text);
        // An empty errorText column selects NoError; the constructor that takes only a text sets
        // CommonError.
        const ResponseError error = errorText.isEmpty() ? ResponseError() : ResponseError(errorText);
        // The qualified call skips virtual dispatch, so the base text is tested even where a
        // subclass prints its own.
        QCOMPARE(LogoutResponse(requestId, error).Response::toString(), text);
        QCOMPARE(LogoutResponse().Response::toString(), QStringLiteral("Response[Null]"));
    }
};

QTEST_GUILESS_MAIN(RequestTest)
#include "RequestTest.moc"

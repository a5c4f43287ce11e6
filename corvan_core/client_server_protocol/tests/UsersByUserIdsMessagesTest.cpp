/*
 * Checks the request for users by id and its response: the bytes they write, the bytes they
 * accept, their debug text and the log lines for refused input. The rows here hold the messages
 * and expectations, while the shared MessageTableTest functions run the comparisons. Each row must
 * therefore fill the columns that the matching add...Columns() call declares, in the same order.
 * Both messages hold their data in sets, so several rows feed unordered or repeated entries and
 * expect ordered, unique ones back.
 */
#include "client_server_protocol/UsersByUserIdsRequest.h"
#include "client_server_protocol/UsersByUserIdsResponse.h"

#include "GlobalPermissions.h"
#include "User.h"
#include "UserProperties.h"
#include "UserSerializer.h"
#include "UserSet.h"

#include "MessageTableTest.h"
#include "SampleUsers.h"

using namespace client_server_protocol;
using client_server_protocol_impl::UserSerializer;

class UsersByUserIdsMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Four ids go in and three are written: 7, 2, 7, 4 becomes the count 3 followed by 2, 4,
        // 7. The two leading bytes differ between request and response and have no type byte; the
        // request id follows as an Int32 item.
        QTest::newRow("UsersByUserIdsRequest")
            << makeMessage<UsersByUserIdsRequest>(7, FlatSet<qint64>{7, 2, 7, 4})
            << hex("6300 06 07000000 12 03000000 0200000000000000 0400000000000000 0700000000000000")
            << "UsersByUserIdsRequest[requestId()=7, m_userIds={2,4,7}]";
        // Alice is given first but Bob is written first, because users go out by id. The expected
        // bytes are built from the hashless copies, so a hash that slipped through would change
        // the blob. The error appears in the text but has no item in the bytes.
        QTest::newRow("UsersByUserIdsResponse: by ascending id, without password hashes")
            << makeMessage<UsersByUserIdsResponse>(7, UserSet({Alice, Bob}))
            << hex("6400 06 07000000")
                + byteArrayArg(UserSerializer::toByteArray(QList<User>{BobWithoutHash, AliceWithoutHash}))
            << QStringLiteral("UsersByUserIdsResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
                              "m_errorText=], m_users=")
                + UserSet({BobWithoutHash, AliceWithoutHash}).toString() + "]";
        // An empty set still writes its item, as a blob of length 0.
        QTest::newRow("UsersByUserIdsResponse without users")
            << makeMessage<UsersByUserIdsResponse>(7, UserSet()) << hex("6400 06 07000000 18 00000000")
            << QStringLiteral("UsersByUserIdsResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
                              "m_errorText=], m_users=")
                + UserSet().toString() + "]";
    }
    void write() { MessageTableTest::write(); }

    // Shares the rows of write_data(), so a row added there runs through this test too.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The second column is what the message writes after being read; an empty array there
        // stands for refused input.
        QTest::newRow("UsersByUserIdsRequest ids are sorted and cleared of repeats")
            << hex("6300 06 07000000 12 04000000 0700000000000000 0200000000000000 0700000000000000 0400000000000000")
            << hex("6300 06 07000000 12 03000000 0200000000000000 0400000000000000 0700000000000000") << QStringList();
        QTest::newRow("UsersByUserIdsRequest without ids")
            << hex("6300 06 07000000 12 00000000") << hex("6300 06 07000000 12 00000000") << QStringList();
        // The item is a well-formed list, but of Int8 values, and is not converted. Two lines are
        // logged, first for the arguments and then for the message as a whole.
        QTest::newRow("UsersByUserIdsRequest with ids of another type")
            << hex("6300 06 07000000 0c 01000000 02") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int8List(1)[2]]\"",
                           "critical Cannot create UsersByUserIdsRequest from QByteArray"};
        QTest::newRow("UsersByUserIdsResponse keeps one user per id") << hex("6400 06 07000000")
                + byteArrayArg(UserSerializer::toByteArray(
                    QList<User>{AliceWithoutHash, BobWithoutHash, AliceWithoutHash}))
                                                                      << hex("6400 06 07000000")
                + byteArrayArg(UserSerializer::toByteArray(QList<User>{BobWithoutHash, AliceWithoutHash}))
                                                                      << QStringList();
        // The outer blob is intact: its 9 bytes hold a single Int64 item with value 1. The user
        // list expects a blob at index 0, so an inner line is logged before the two usual ones.
        QTest::newRow("UsersByUserIdsResponse whose users do not decode")
            << hex("6400 06 07000000 18 09000000 08 0100000000000000") << QByteArray()
            << QStringList{"critical \"Cannot read QByteArray by index 0\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(9)[8, 1, 0 .. 0, 0, 0]]\"",
                           "critical Cannot create UsersByUserIdsResponse from QByteArray"};
        // A missing users item is refused, unlike the empty blob that a response without users
        // writes.
        QTest::newRow("UsersByUserIdsResponse without users")
            << hex("6400 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create UsersByUserIdsResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The empty expected array means that this request offers no reply for a refusal.
        QTest::newRow("UsersByUserIdsRequest has none")
            << makeMessage<UsersByUserIdsRequest>(7, FlatSet<qint64>()) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(UsersByUserIdsMessagesTest)
#include "UsersByUserIdsMessagesTest.moc"

/*
 * Checks the bytes, the text form and the decoding of nudge requests, responses and events and of
 * typing broadcasts. The _data slots build rows, and the slots beside them hand the work to the
 * shared checks in MessageTableTest. Expected messages are often themselves decoded from simpler
 * arguments, so a row states that two inputs mean the same message. The typing rows also follow a
 * broadcast through the relay step, where the sender's id replaces the one in the arguments.
 */
#include "client_server_protocol/NudgeEvent.h"
#include "client_server_protocol/SendNudgeRequest.h"
#include "client_server_protocol/TypingStateBroadcast.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

// Goes through decoding instead of a constructor, so the write rows cover the path from received
// arguments to sent bytes.
MessagePtr nudgeTypingBroadcast(const QByteArray &args)
{
    return decoded<TypingStateBroadcast>(args);
}

// A broadcast as the relay passes it on: told by the given sender.
MessagePtr nudgeTypingRelayed(const QByteArray &args, qint64 senderUserId)
{
    // Decodes the arguments first and then swaps only the user id: [5, 12, true, 900] told by
    // sender 3 becomes [3, 12, true, 900].
    ArgList list;
    ArgList::fromByteArray(args, &list);
    return makeMessage<TypingStateBroadcast>(TypingStateBroadcast::fromArgs(list).withUserId(senderUserId));
}

// The user ids 1 to 40, as text.
QString nudgeFortyUsersText()
{
    // Ascending and joined by commas without spaces, to match how the request prints m_userIds.
    QStringList ids;
    for (int id = 1; id <= 40; ++id)
        ids.append(QString::number(id));
    return QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

class NudgeAndTypingMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The ids 8, 3, 8 go in and 3, 8 come out: decoding sorts them and drops the repeat, and
        // both the bytes and the text show it. The leading e500 is the two-byte message type that
        // precedes the arguments.
        QTest::newRow("nudge request")
            << decoded<SendNudgeRequest>(int32(7) + int64(12) + int64List({8, 3, 8}))
            << hex("e500") + int32(7) + int64(12) + int64List({3, 8})
            << "SendNudgeRequest[requestId()=7, m_roomId=12, m_userIds={3,8}]";
        // A null message still writes its full set of arguments, with zeros and an empty list;
        // only the text says Null.
        QTest::newRow("null nudge request") << makeMessage<SendNudgeRequest>()
                                            << hex("e500") + int32(0) + int64(0) + int64List({})
                                            << "SendNudgeRequest[Null]";
        // Success is sent as an empty error blob. The null response below has the same form with
        // request id 0.
        QTest::newRow("nudge response") << makeMessage<SendNudgeResponse>(7, ResponseError())
                                        << hex("e600") + int32(7) + byteArray({})
                                        << "SendNudgeResponse[" + NoErrorText + "]";
        // The error blob holds an Int8 code, 1 for CommonError, and then the text as a string
        // item.
        QTest::newRow("nudge response, refused")
            << makeMessage<SendNudgeResponse>(7, Refused)
            << hex("e600") + int32(7) + byteArray(int8(1) + string("Permission denied."))
            << "SendNudgeResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.]]";
        QTest::newRow("null nudge response") << makeMessage<SendNudgeResponse>() << hex("e600") + int32(0) + byteArray({})
                                             << "SendNudgeResponse[Null]";
        QTest::newRow("nudge event") << makeMessage<NudgeEvent>(qint64(4), qint64(2))
                                     << hex("e700") + int64(4) + int64(2) << "NudgeEvent[m_roomId=4, m_senderUserId=2]";
        QTest::newRow("null nudge event") << makeMessage<NudgeEvent>() << hex("e700") + int64(0) + int64(0)
                                          << "NudgeEvent[Null]";

        // Without an edited message the id is -1 in memory and is left off the wire, so three
        // arguments are written and not four.
        QTest::newRow("typing a new message")
            << nudgeTypingBroadcast(int64(5) + int64(12) + boolean(true))
            << hex("3400") + int64(5) + int64(12) + boolean(true)
            << "TypingStateBroadcast[m_userId=5, m_roomId=12, m_isTyping=true, m_editingTextMessageId=-1]";
        // Any edited id other than -1 adds the fourth argument, also when the flag says that
        // typing has stopped.
        QTest::newRow("stopped editing")
            << nudgeTypingBroadcast(int64(5) + int64(12) + boolean(false) + int64(900))
            << hex("3400") + int64(5) + int64(12) + boolean(false) + int64(900)
            << "TypingStateBroadcast[m_userId=5, m_roomId=12, m_isTyping=false, m_editingTextMessageId=900]";
        // Null: every field 0, so the edited message's id travels.
        QTest::newRow("null typing") << makeMessage<TypingStateBroadcast>()
                                     << hex("3400") + int64(0) + int64(0) + boolean(false) + int64(0)
                                     << "TypingStateBroadcast[Null]";
        QTest::newRow("typing, told by its sender")
            << nudgeTypingRelayed(int64(5) + int64(12) + boolean(true) + int64(900), 3)
            << hex("3400") + int64(3) + int64(12) + boolean(true) + int64(900)
            << "TypingStateBroadcast[m_userId=3, m_roomId=12, m_isTyping=true, m_editingTextMessageId=900]";
        // Long enough to be compressed.
        QList<qint64> fortyTwice;
        // Builds 40 down to 1, so the input starts in the reverse of the order expected on the
        // wire.
        for (qint64 id = 40; id >= 1; --id)
            fortyTwice.append(id);
        // The reverse iterators give 1 up to 40. This copy has to be taken before the next line
        // appends to fortyTwice, as it is also the expected result.
        QList<qint64> forty(fortyTwice.crbegin(), fortyTwice.crend());
        fortyTwice += forty;
        // 80 ids go in, each of them twice, and 40 are expected back in ascending order.
        QTest::newRow("forty users named twice")
            << decoded<SendNudgeRequest>(int32(7) + int64(12) + int64List(fortyTwice))
            << hex("e500") + int32(7) + int64(12) + int64List(forty)
            << "SendNudgeRequest[requestId()=7, m_roomId=12, m_userIds=" + nudgeFortyUsersText() + "]";
    }
    void write() { MessageTableTest::write(); }
    // Uses the same rows as write(), so a message added there is covered here as well.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // What the server relays is what it decoded: a fourth argument of -1 is
    // dropped and a fifth never passes on.
    void relayTyping_data()
    {
        MessageTableTest::addReadColumns();
        const QByteArray head = hex("3400") + int64(5) + int64(12) + boolean(false);
        QTest::newRow("edit of -1: three arguments") << head + int64(-1) << head << QStringList();
        QTest::newRow("a fifth argument dropped") << head + int64(900) + string("extra") << head + int64(900)
                                                  << QStringList();
        // The flag must be a Bool item; an Int32 of 1 is not converted. No message comes out,
        // hence the empty expected bytes, and the second log line names the type that could not be
        // created.
        QTest::newRow("Int32 flag: not relayed")
            << hex("3400") + int64(5) + int64(12) + int32(1) << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int64:5, Int64:12, Int32:1]\"",
                           "critical Cannot create TypingStateBroadcast from QByteArray"};
    }
    void relayTyping() { MessageTableTest::read(); }

    // The edited message's id is read only from more than three arguments,
    // and then must be an Int64.
    void typing_data()
    {
        MessageTableTest::addDecodeColumns();
        const QByteArray head = int64(5) + int64(12) + boolean(false);
        // Expected result for both the three-argument form and the one with an explicit -1, which
        // therefore have to decode to equal messages.
        const MessagePtr newMessage = nudgeTypingBroadcast(head);
        QTest::newRow("[5, 12, false]: -1") << head << newMessage << QStringList();
        QTest::newRow("[5, 12, false, -1]: -1") << head + int64(-1) << newMessage << QStringList();
        QTest::newRow("[5, 12, false, 900, x]: 900")
            << head + int64(900) + int8(1) << nudgeTypingBroadcast(head + int64(900)) << QStringList();
        // A fourth argument of the wrong type does not fall back to -1: the whole broadcast is
        // rejected and comes out null.
        QTest::newRow("Int32 edited id") << head + int32(900) << makeMessage<TypingStateBroadcast>()
                                         << QStringList{"critical Wrong args: \"ArgList[Int64:5, Int64:12, Bool:false, "
                                                        "Int32:900]\""};
        QTest::newRow("Int32 flag") << int64(5) + int64(12) + int32(1) << makeMessage<TypingStateBroadcast>()
                                    << QStringList{"critical Wrong args: \"ArgList[Int64:5, Int64:12, Int32:1]\""};
        QTest::newRow("flag missing") << int64(5) + int64(12) << makeMessage<TypingStateBroadcast>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int64:5, Int64:12]\""};
    }
    void typing() { MessageTableTest::decode<TypingStateBroadcast>(); }

    // Telling a null broadcast by a sender keeps it null: it is never sent.
    void nullTypingStaysNull()
    {
        // The id 3 is not stored in a null broadcast: userId() is still 0 afterwards.
        const TypingStateBroadcast told = TypingStateBroadcast().withUserId(3);
        QVERIFY(told.isNull());
        QCOMPARE(told.userId(), 0);
    }

    void nudgeRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        const auto request = [](const QList<qint64> &userIds) {
            return decoded<SendNudgeRequest>(int32(7) + int64(12) + int64List(userIds));
        };
        // The expected request is decoded from 3, 8, so the row passes only if order and repeats
        // in the input make no difference.
        QTest::newRow("8, 3, 8: 3, 8") << int32(7) + int64(12) + int64List({8, 3, 8}) << request({3, 8})
                                       << QStringList();
        // An empty user list is accepted without a log line, whereas leaving the list out, as in
        // the next row, gives a null request.
        QTest::newRow("nobody") << int32(7) + int64(12) + int64List({}) << request({}) << QStringList();
        QTest::newRow("users missing") << int32(7) + int64(12) << makeMessage<SendNudgeRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12]\""};
        QTest::newRow("Int32 room") << int32(7) + int32(12) + int64List({3}) << makeMessage<SendNudgeRequest>()
                                    << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:12, "
                                                   "Int64List(1)[3]]\""};
    }
    void nudgeRequest() { MessageTableTest::decode<SendNudgeRequest>(); }

    void nudgeEvent_data()
    {
        MessageTableTest::addDecodeColumns();
        // Arguments after the second are ignored, but a missing one makes the event null and is
        // logged.
        QTest::newRow("extra argument ignored") << int64(4) + int64(2) + int64(9)
                                                << makeMessage<NudgeEvent>(qint64(4), qint64(2)) << QStringList();
        QTest::newRow("sender missing") << int64(4) << makeMessage<NudgeEvent>()
                                        << QStringList{"critical Wrong args: \"ArgList[Int64:4]\""};
    }
    void nudgeEvent() { MessageTableTest::decode<NudgeEvent>(); }

    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The reply must be of the response type e600 and carry the request's own id 42, followed
        // by the refusal, so that the asker can match it to its request.
        QTest::newRow("nudge") << decoded<SendNudgeRequest>(int32(42) + int64(12) + int64List({3}))
                               << hex("e600") + int32(42) + MessageTableTest::refusalItem();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

QTEST_GUILESS_MAIN(NudgeAndTypingMessagesTest)
#include "NudgeAndTypingMessagesTest.moc"

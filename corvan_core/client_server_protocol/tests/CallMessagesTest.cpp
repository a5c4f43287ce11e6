/*
 * Checks the call messages (start, end and accept with their answers, and the events about a call)
 * at byte level: what they write, what they show as debug text, and what they make of good and bad
 * argument bytes. A slot ending in _data fills a table, and Qt Test runs the slot without that
 * ending once per row. The slots hand over to MessageTableTest and EnumClassTest, which need their
 * matching columns added before the first row. Write rows hold a whole message, a two-byte type
 * followed by tagged items, while decode rows hold the items alone. The last two tables check
 * CallEndReason by itself.
 */
#include "client_server_protocol/AcceptCallRequest.h"
#include "client_server_protocol/CallAcceptedEvent.h"
#include "client_server_protocol/CallEndReason.h"
#include "client_server_protocol/CallEndedEvent.h"
#include "client_server_protocol/EndCallRequest.h"
#include "client_server_protocol/IncomingCallEvent.h"
#include "client_server_protocol/StartCallRequest.h"

#include "EnumClassProbe.h"
#include "MessageTableTest.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

// The byte 0xff appears as ff in a message's debug text but as -1 in the ArgList text of a log
// line, where bytes are printed signed. Rows that expect either text depend on this value.
const QByteArray CallMessagesCallId = hex("0aff");

// Fixes the call id so that rows differ in the reason alone. callEnded_data puts the same id at
// the head of its argument bytes, so both must go on using CallMessagesCallId or the comparison
// fails.
MessagePtr callMessagesEnded(CallEndReason reason)
{
    return makeMessage<CallEndedEvent>(CallMessagesCallId, reason);
}

// Maps the enum name in a row's first column to the probe that exercises it. The key must match
// the string used in reasonFromInt_data and reasonName_data. The table is built on the first call
// and lives until the program ends, so the returned reference stays valid.
const EnumClassProbes &callEndReasonProbes()
{
    static const EnumClassProbes table{
        {QStringLiteral("CallEndReason"), EnumClassProbe::of<CallEndReason>()},
    };
    return table;
}

} // namespace

class CallMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // The columns are the message, its complete bytes and its debug text. copyAndCompress_data
        // fills itself from this table too, so a row added below runs through both tests.
        MessageTableTest::addWriteColumns();
        const QByteArray callId = CallMessagesCallId;

        // The request is decoded from argument bytes and must write the same bytes back behind its
        // type, d600. Items are told apart by position: Int32 request id, ByteArray call id, Int64
        // room, Int64 callee.
        QTest::newRow("start call")
            << decoded<StartCallRequest>(int32(7) + byteArray(callId) + int64(5) + int64(9))
            << hex("d600") + int32(7) + byteArray(callId) + int64(5) + int64(9)
            << "StartCallRequest[requestId()=7, m_callId=0aff, m_roomId=5, m_calleeUserId=9]";
        // A null request still writes all four arguments, as zeros and empty bytes of the usual
        // types, so its layout is that of a filled one.
        QTest::newRow("null start call") << makeMessage<StartCallRequest>()
                                         << hex("d600") + int32(0) + byteArray({}) + int64(0) + int64(0)
                                         << "StartCallRequest[Null]";
        // Success is an empty ByteArray in the error position, not a missing item. The answer's
        // type is the number after the request's: d6 asks, d7 answers.
        QTest::newRow("callee reached") << makeMessage<StartCallResponse>(7, ResponseError())
                                        << hex("d700") + int32(7) + byteArray({})
                                        << "StartCallResponse[" + NoErrorText + "]";
        // An error travels as a list packed inside one ByteArray item: an Int8 code, 1 for
        // CommonError, and then the text as a String item.
        QTest::newRow("callee not reached")
            << makeMessage<StartCallResponse>(7, ResponseError(QStringLiteral("No network connection to the callee")))
            << hex("d700") + int32(7) + byteArray(int8(1) + string("No network connection to the callee"))
            << "StartCallResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=No network connection to the callee]]";
        QTest::newRow("end call") << decoded<EndCallRequest>(int32(7) + byteArray(callId))
                                  << hex("d800") + int32(7) + byteArray(callId)
                                  << "EndCallRequest[requestId()=7, m_callId=0aff]";
        QTest::newRow("null end call") << makeMessage<EndCallRequest>() << hex("d800") + int32(0) + byteArray({})
                                       << "EndCallRequest[Null]";
        QTest::newRow("call ended") << makeMessage<EndCallResponse>(7, ResponseError())
                                    << hex("d900") + int32(7) + byteArray({}) << "EndCallResponse[" + NoErrorText + "]";
        QTest::newRow("accept call") << decoded<AcceptCallRequest>(int32(7) + byteArray(callId))
                                     << hex("da00") + int32(7) + byteArray(callId)
                                     << "AcceptCallRequest[requestId()=7, m_callId=0aff]";
        QTest::newRow("null accept call") << makeMessage<AcceptCallRequest>() << hex("da00") + int32(0) + byteArray({})
                                          << "AcceptCallRequest[Null]";
        QTest::newRow("caller lost")
            << makeMessage<AcceptCallResponse>(7,
                                               ResponseError(QStringLiteral("Network connection to the caller was lost")))
            << hex("db00") + int32(7) + byteArray(int8(1) + string("Network connection to the caller was lost"))
            << "AcceptCallResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Network connection to the caller was lost]]";
        // On the wire this differs from a successful answer only by its request id of 0, because
        // success also writes an empty error item.
        QTest::newRow("null accept answer") << makeMessage<AcceptCallResponse>() << hex("db00") + int32(0) + byteArray({})
                                            << "AcceptCallResponse[Null]";

        // The event has no request id, so the call id is the first item.
        QTest::newRow("incoming call") << makeMessage<IncomingCallEvent>(callId, qint64(5), qint64(9))
                                       << hex("dc00") + byteArray(callId) + int64(5) + int64(9)
                                       << "IncomingCallEvent[m_callId=0aff, m_roomId=5, m_callerUserId=9]";
        QTest::newRow("null incoming call") << makeMessage<IncomingCallEvent>()
                                            << hex("dc00") + byteArray({}) + int64(0) + int64(0)
                                            << "IncomingCallEvent[Null]";
        QTest::newRow("call accepted") << makeMessage<CallAcceptedEvent>(callId) << hex("dd00") + byteArray(callId)
                                       << "CallAcceptedEvent[m_callId=0aff]";
        QTest::newRow("null call accepted") << makeMessage<CallAcceptedEvent>() << hex("dd00") + byteArray({})
                                            << "CallAcceptedEvent[Null]";
        // The reason is held in 32 bits and written in 8.
        QTest::newRow("unanswered") << callMessagesEnded(CallEndReason::Unanswered) << hex("de00") + byteArray(callId) + int8(6)
                                    << "CallEndedEvent[m_callId=0aff, m_reason=Unanswered]";
        QTest::newRow("answered elsewhere")
            << callMessagesEnded(CallEndReason::AnsweredElsewhere) << hex("de00") + byteArray(callId) + int8(4)
            << "CallEndedEvent[m_callId=0aff, m_reason=AnsweredElsewhere]";
        // The null event writes reason 0, the same number that stands for Failed.
        QTest::newRow("null call ended") << makeMessage<CallEndedEvent>() << hex("de00") + byteArray({}) + int8(0)
                                         << "CallEndedEvent[Null]";
        // Long enough to be compressed.
        const QByteArray longCallId(300, 'i');
        // The call id item takes 305 bytes (tag, four length bytes, 300 data bytes). With two
        // Int64 items of 9 bytes and the two-byte type the message comes to 325 bytes.
        QTest::newRow("long call id")
            << makeMessage<IncomingCallEvent>(longCallId, qint64(5), qint64(9))
            << hex("dc00") + byteArray(longCallId) + int64(5) + int64(9)
            // The debug text, which goes into log lines, shows its start and length.
            << "IncomingCallEvent[m_callId=" + QString::fromLatin1(longCallId.left(32).toHex())
                   + "...(300 bytes), m_roomId=5, m_callerUserId=9]";
    }
    void write() { MessageTableTest::write(); }
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // The reason's byte is read signed; a number outside the list is
    // Failed, logged, and does not refuse the event.
    void callEnded_data()
    {
        // The columns are the argument bytes without a message type, the message they should give,
        // and the expected log lines.
        MessageTableTest::addDecodeColumns();
        const QByteArray head = byteArray(CallMessagesCallId);
        QTest::newRow("declined") << head + int8(3) << callMessagesEnded(CallEndReason::Declined) << QStringList();
        // 0 is a listed reason, so Failed comes without a log line here. The two rows below reach
        // Failed as a fallback and log the number they replaced.
        QTest::newRow("0: Failed, silent") << head + int8(0) << callMessagesEnded(CallEndReason::Failed) << QStringList();
        QTest::newRow("7: Failed") << head + int8(7) << callMessagesEnded(CallEndReason::Failed)
                                   << QStringList{"critical Unexpected CallEndReason value: 7"};
        // Read as a signed byte, 0xff is -1, and that is the number the log must show, not 255.
        QTest::newRow("0xff: Failed, read as -1") << head + int8(-1) << callMessagesEnded(CallEndReason::Failed)
                                                  << QStringList{"critical Unexpected CallEndReason value: -1"};
        QTest::newRow("extra argument ignored") << head + int8(1) + int64(3) << callMessagesEnded(CallEndReason::RemoteEnded)
                                                << QStringList();
        // The width of the item counts, not just its number. 1 is a listed reason, but as an Int32
        // it makes the argument list wrong, and the result is the null event instead of one with a
        // fallback reason.
        QTest::newRow("Int32 reason") << head + int32(1) << makeMessage<CallEndedEvent>()
                                      << QStringList{"critical Wrong args: \"ArgList[ByteArray(2)[10, -1], Int32:1]\""};
        QTest::newRow("reason missing") << head << makeMessage<CallEndedEvent>()
                                        << QStringList{"critical Wrong args: \"ArgList[ByteArray(2)[10, -1]]\""};
    }
    void callEnded() { MessageTableTest::decode<CallEndedEvent>(); }

    void startCall_data()
    {
        MessageTableTest::addDecodeColumns();
        // Decoding checks the types of the arguments, not whether the call id has content, so an
        // empty one passes without a log line.
        QTest::newRow("empty call id") << int32(7) + byteArray({}) + int64(5) + int64(9)
                                       << decoded<StartCallRequest>(int32(7) + byteArray({}) + int64(5) + int64(9))
                                       << QStringList();
        // String and ByteArray items both carry a length and bytes, but one is not accepted in
        // place of the other.
        QTest::newRow("String call id") << int32(7) + string("ab") + int64(5) + int64(9) << makeMessage<StartCallRequest>()
                                        << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[ab], Int64:5, "
                                                       "Int64:9]\""};
        QTest::newRow("callee missing") << int32(7) + byteArray("a") + int64(5) << makeMessage<StartCallRequest>()
                                        << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(1)[97], "
                                                       "Int64:5]\""};
        // 7 would fit into 32 bits, yet an Int64 is not narrowed to the request id. The whole
        // request is refused and comes out null.
        QTest::newRow("Int64 request id") << int64(7) + byteArray("a") + int64(5) + int64(9)
                                          << makeMessage<StartCallRequest>()
                                          << QStringList{"critical Wrong args: \"ArgList[Int64:7, ByteArray(1)[97], "
                                                         "Int64:5, Int64:9]\""};
    }
    void startCall() { MessageTableTest::decode<StartCallRequest>(); }

    void acceptCall_data()
    {
        MessageTableTest::addDecodeColumns();
        // The expected message is decoded from the same bytes without the Int8 item, so the extra
        // argument must leave no trace in the result.
        QTest::newRow("extra argument ignored") << int32(7) + byteArray("a") + int8(1)
                                                << decoded<AcceptCallRequest>(int32(7) + byteArray("a")) << QStringList();
        QTest::newRow("call id missing") << int32(7) << makeMessage<AcceptCallRequest>()
                                         << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
    }
    void acceptCall() { MessageTableTest::decode<AcceptCallRequest>(); }

    void incomingCall_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("caller missing") << byteArray("a") + int64(5) << makeMessage<IncomingCallEvent>()
                                        << QStringList{"critical Wrong args: \"ArgList[ByteArray(1)[97], Int64:5]\""};
    }
    void incomingCall() { MessageTableTest::decode<IncomingCallEvent>(); }

    // Error bytes that are no error read as NoError.
    void endCallAnswer_data()
    {
        MessageTableTest::addDecodeColumns();
        // A single byte ff cannot be read as an error. The answer is still decoded and keeps
        // request id 7, so the log line is the only sign of the bad bytes.
        QTest::newRow("bad error bytes") << int32(7) + byteArray(hex("ff")) << makeMessage<EndCallResponse>(7, ResponseError())
                                         << QStringList{"critical Invalid serializedResponseError"};
    }
    void endCallAnswer() { MessageTableTest::decode<EndCallResponse>(); }

    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The expected bytes are the refusing answer: its own type, the id 42 copied from the
        // request, and the error item. refusalItem() has to encode the same error that
        // errorReply() passes on as refusal().
        QTest::newRow("start call") << decoded<StartCallRequest>(int32(42) + byteArray("a") + int64(5) + int64(9))
                                    << hex("d700") + int32(42) + MessageTableTest::refusalItem();
        QTest::newRow("end call") << decoded<EndCallRequest>(int32(42) + byteArray("a"))
                                  << hex("d900") + int32(42) + MessageTableTest::refusalItem();
        QTest::newRow("accept call") << decoded<AcceptCallRequest>(int32(42) + byteArray("a"))
                                     << hex("db00") + int32(42) + MessageTableTest::refusalItem();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }

    void reasonFromInt_data()
    {
        // The columns are the key into the probe table, the number given, the number of the
        // resulting reason, and the log lines.
        EnumClassTest::addFromIntColumns();
        const QStringList none;
        for (int value = 0; value <= 6; ++value)
            QTest::addRow("%d", value) << "CallEndReason" << value << value << none;
        QTest::newRow("7") << "CallEndReason" << 7 << 0 << QStringList{"critical Unexpected CallEndReason value: 7"};
        QTest::newRow("-1") << "CallEndReason" << -1 << 0 << QStringList{"critical Unexpected CallEndReason value: -1"};
        // 258 is 0x102, and its low byte 2 would be Canceled. Expecting 0 shows that the full
        // number is checked before it could be narrowed to 8 bits.
        QTest::newRow("258") << "CallEndReason" << 258 << 0
                             << QStringList{"critical Unexpected CallEndReason value: 258"};
    }
    void reasonFromInt() { EnumClassTest::fromInt(callEndReasonProbes()); }

    void reasonName_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        // These names also appear in the debug text of CallEndedEvent, so renaming a reason
        // changes rows in write_data as well.
        const QList<QPair<int, const char *>> names{{0, "Failed"},           {1, "RemoteEnded"},
                                                    {2, "Canceled"},         {3, "Declined"},
                                                    {4, "AnsweredElsewhere"}, {5, "DeclinedElsewhere"},
                                                    {6, "Unanswered"}};
        for (const auto &[value, name] : names)
            QTest::addRow("%s", name) << "CallEndReason" << value << QString::fromLatin1(name) << none;
        // A 7 that is already stored is not turned into Failed, as it is when converting from a
        // number. The name falls back to the number as text, with a log line of its own.
        QTest::newRow("stored 7") << "CallEndReason" << 7 << "7" << QStringList{"critical Unhandled m_value: 7"};
    }
    void reasonName() { EnumClassTest::name(callEndReasonProbes()); }
};

// The guiless main sets up a QCoreApplication, so the test needs no display. The .moc include has
// to follow because a class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(CallMessagesTest)
#include "CallMessagesTest.moc"

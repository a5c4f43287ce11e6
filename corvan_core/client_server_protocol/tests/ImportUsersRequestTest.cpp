/*
 * Checks the user import request and its response: their bytes, debug text, failed decodes and the
 * lack of a refusal reply. The request carries its users as one byte array made by
 * UserToImportSerializer, so a decode can fail either at the outer arguments or inside the
 * records.
 */
#include "client_server_protocol/ImportUsersRequest.h"

#include "UserToImportSerializer.h"
#include "client_server_protocol/UserToImport.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;
using client_server_protocol_impl::UserToImportSerializer;

namespace {

// A filled record; the write row pairs it with a default-constructed one, so the list holds both
// kinds.
const UserToImport CarolToImport(QStringLiteral("carol"), QStringLiteral("s3cret!!"), UserStatus::Active, false,
                                 UserProperties(), FlatSet<qint64>{3, 9}, FlatSet<qint64>{9});

} // namespace

class ImportUsersRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The expected payload comes from the serializer itself, so this row fixes the message
        // type, request id and wrapping, not the layout of a record. The debug text shows only the
        // count, keeping user data out of it.
        QTest::newRow("ImportUsersRequest shows only the number of users")
            << makeMessage<ImportUsersRequest>(7, QList<UserToImport>{CarolToImport, UserToImport()})
            << hex("6a01 06 07000000")
                + byteArrayArg(UserToImportSerializer::toByteArray(QList<UserToImport>{CarolToImport, UserToImport()}))
            << "ImportUsersRequest[m_usersToImport.size()=2]";
        QTest::newRow("ImportUsersResponse")
            << makeMessage<ImportUsersResponse>(7, Refused)
            << hex("6b01 06 07000000 18 19000000 02 01 1a 12000000 5065726d697373696f6e2064656e6965642e")
            << "ImportUsersResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.]]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The outer types are right, Int32 and ByteArray, so the failure comes from the content:
        // the record ends after four values. The 26 masked bytes are 5 for the record's tag and
        // length plus its 21 bytes.
        QTest::newRow("ImportUsersRequest whose record does not decode: the records are masked")
            << hex("6a01 06 07000000 18 1a000000 18 15000000 1a 05000000 6361726f6c 1a 02000000 7077 02 00 02 01")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray[***(26)]]\"",
                           "critical Cannot create ImportUsersRequest from QByteArray"};
        QTest::newRow("ImportUsersRequest without users")
            << hex("6a01 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create ImportUsersRequest from QByteArray"};
        // The error argument is required even on success, where other responses write it as an
        // empty byte array.
        QTest::newRow("ImportUsersResponse without its error")
            << hex("6b01 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create ImportUsersResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // Refusal yields no reply message here, although ImportUsersResponse is able to carry an
        // error.
        QTest::newRow("ImportUsersRequest has none")
            << makeMessage<ImportUsersRequest>(7, QList<UserToImport>()) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

QTEST_GUILESS_MAIN(ImportUsersRequestTest)
#include "ImportUsersRequestTest.moc"

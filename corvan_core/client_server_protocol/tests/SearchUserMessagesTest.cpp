/*
 * Checks the bytes, the text and the reading of the user search request and its response. Qt Test
 * pairs each test with its _data slot, and the MessageTableTest helpers compare the rows. Unlike
 * bare argument lists, the read rows are whole messages with their type bytes.
 */
#include "client_server_protocol/SearchUserRequest.h"
#include "client_server_protocol/SearchUserResponse.h"

#include "GlobalPermissions.h"
#include "User.h"
#include "UserProperties.h"
#include "UserSerializer.h"
#include "UserSet.h"

#include "MessageTableTest.h"
#include "SampleUsers.h"

using namespace client_server_protocol;
using client_server_protocol_impl::UserSerializer;

class SearchUserMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The bytes are the type ce00, then 06 with the id 7, then 1a with the length 3 and the
        // letters "ali".
        QTest::newRow("SearchUserRequest")
            << makeMessage<SearchUserRequest>(7, QStringLiteral("ali")) << hex("ce00 06 07000000 1a 03000000 616c69")
            << "SearchUserRequest[m_searchPhrase=ali]";
        // Alice goes in twice and stays twice, because the result is a list and not a set. The
        // expected bytes use the users without hashes, so a hash that got written would fail the
        // row.
        QTest::newRow("SearchUserResponse: in ranking order, without password hashes")
            << makeMessage<SearchUserResponse>(7, QList<User>{Alice, Bob, Alice})
            << hex("cf00 06 07000000")
                + byteArrayArg(
                    UserSerializer::toByteArray(QList<User>{AliceWithoutHash, BobWithoutHash, AliceWithoutHash}))
            << "SearchUserResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_foundUsers.size()=3]";
    }
    void write() { MessageTableTest::write(); }

    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // Read rows give the input, the bytes written back and the log. Empty output means that no
        // message was created.
        QTest::newRow("SearchUserRequest without the phrase")
            << hex("ce00 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create SearchUserRequest from QByteArray"};
        QTest::newRow("SearchUserResponse without users")
            << hex("cf00 06 07000000 18 00000000") << hex("cf00 06 07000000 18 00000000") << QStringList();
        // 1a marks a string where 18, a byte array, is needed.
        QTest::newRow("SearchUserResponse with users of another type")
            << hex("cf00 06 07000000 1a 01000000 78") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[x]]\"",
                           "critical Cannot create SearchUserResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The answer to a refused request: its request id, the error, and the
    // fields the reply gives in place of its data.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        QTest::newRow("SearchUserRequest has none") << makeMessage<SearchUserRequest>(7, QString()) << QByteArray();
    }
    void errorReply() { MessageTableTest::errorReply(Refused); }
};

// Needs no display, as it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(SearchUserMessagesTest)
#include "SearchUserMessagesTest.moc"

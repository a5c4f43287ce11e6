#include "server_control_protocol/Request.h"

#include <QTest>

using corvan_server_control_protocol::Request;

// Its own program: the counter is process-wide and must not have been used.
class RequestIdTest : public QObject
{
    Q_OBJECT

private slots:
    void countsUpFromOne()
    {
        QCOMPARE(Request::nextRequestId(), 1);
        QCOMPARE(Request::nextRequestId(), 2);
        QCOMPARE(Request::nextRequestId(), 3);
    }
};

QTEST_GUILESS_MAIN(RequestIdTest)
#include "RequestIdTest.moc"

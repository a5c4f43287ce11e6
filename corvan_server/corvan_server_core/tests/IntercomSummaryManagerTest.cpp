#include "IntercomSummaryManager.h"

#include "ServerFixture.h"
#include "TestApplication.h"
#include "client_server_protocol/UserIntercomSummaryUpdatedEvent.h"

#include <QTest>

using namespace client_server_protocol;

class IntercomSummaryManagerTest : public QObject
{
    Q_OBJECT

    static UserIntercomSummary talkingIn(qint64 userId, const FlatSet<qint64> &roomIds)
    {
        return UserIntercomSummary(userId, {}, roomIds, {}, {});
    }
    static QList<QByteArray> summaryEvents(ServerFixture::Client &client, qsizetype count)
    {
        return ServerFixture::received(client, NetworkMessageType::UserIntercomSummaryUpdatedEvent, count);
    }
    static QByteArray summaryEvent(const UserIntercomSummary &summary)
    {
        return UserIntercomSummaryUpdatedEvent(summary).toByteArray(false);
    }

private slots:
    // The sessions' sets are merged set by set; a user without sessions has
    // a summary of empty sets.
    void summariesOfSessionsAreMerged()
    {
        ServerFixture f;
        f.addUser(7);
        IntercomSummaryManager *manager = f.server->intercomSummaryManager();
        QCOMPARE(manager->userIntercomSummary(7), UserIntercomSummary(7, {}, {}, {}, {}));
        f.createSession(7)->setUserIntercomSummary(UserIntercomSummary(7, {1, 3}, {5}, {}, {9}));
        f.createSession(7)->setUserIntercomSummary(UserIntercomSummary(7, {2, 3}, {}, {4}, {8}));
        QCOMPARE(manager->userIntercomSummary(7), UserIntercomSummary(7, {1, 2, 3}, {5}, {4}, {8, 9}));
    }

    // User 7 talks in room 5 from one session and in room 7 from another;
    // user 8, who shares room 1 with him, hears each change merged, and the
    // end of a session leaves its rooms out. User 9 shares no room.
    void changesReachTheUsersSharingARoom()
    {
        ServerFixture f;
        for (qint64 userId : {7, 8, 9})
            f.addUser(userId);
        f.addRoom(1, {7, 8});
        ServerFixture::Client roomMate = f.connect(f.createSession(8));
        ServerFixture::Client unrelated = f.connect(f.createSession(9));
        QPointer<UserSession> first = f.createSession(7);
        UserSession *second = f.createSession(7);

        first->setUserIntercomSummary(talkingIn(7, {5}));
        second->setUserIntercomSummary(talkingIn(7, {7}));
        QCOMPARE(summaryEvents(roomMate, 2),
                 (QList<QByteArray>{summaryEvent(talkingIn(7, {5})), summaryEvent(talkingIn(7, {5, 7}))}));

        delete first;
        QCOMPARE(summaryEvents(roomMate, 1), QList<QByteArray>{summaryEvent(talkingIn(7, {7}))});
        QCOMPARE(summaryEvents(unrelated, 0), QList<QByteArray>());
    }

    // Only a change is announced: an equal summary, or the end of a session
    // that took part in nothing, sends nothing.
    void noChangeSendsNothing()
    {
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        f.addRoom(1, {7, 8});
        ServerFixture::Client roomMate = f.connect(f.createSession(8));
        UserSession *talking = f.createSession(7);
        talking->setUserIntercomSummary(talkingIn(7, {5}));
        QCOMPARE(summaryEvents(roomMate, 1).size(), 1);

        talking->setUserIntercomSummary(talkingIn(7, {5}));
        delete f.createSession(7);
        QCOMPARE(summaryEvents(roomMate, 0), QList<QByteArray>());
    }
};

CORVAN_TEST_APPLICATION_MAIN(IntercomSummaryManagerTest)
#include "IntercomSummaryManagerTest.moc"

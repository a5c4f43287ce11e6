/*
 * Tests what the watchers share: evaluating at construction, evaluating again on engine events,
 * signalling only real differences, and the checks offered to rules. A scripted watcher, whose
 * answer the test changes from outside, isolates the base class from any real rule, and a second
 * one without a rule shows the fallback. The live table then runs real watchers against real
 * engine writes. In these tests the signal spy is attached after construction, so the first
 * evaluation never counts as a change.
 */
#include "AdminActionPermissionWatcher.h"
#include "ClonePublicRoomPermissionWatcher.h"
#include "CreatePrivateRoomPermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "PermissionWatcherCases.h"
#include "RoomUpdatedEngineEvent.h"
#include "SetUserPasswordPermissionWatcher.h"
#include "SetUserStatusPermissionWatcher.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include <QSignalSpy>

// What a test changes through the engine; the same type as a set-up.
using EngineWrite = Setup;

namespace {

// Answers whatever the test put into answer, counting its evaluations, and
// lets the test ask the shared checks.
class ScriptedPermissionWatcher : public PermissionWatcher
{
public:
    // The answer is held by pointer and not owned: it must outlive the watcher and its clones,
    // because it is read again at each evaluation.
    ScriptedPermissionWatcher(const Permission *answer, qint64 requesterUserId, Engine *engine, QObject *parent)
        : PermissionWatcher(requesterUserId, engine, parent)
        , m_answer(answer)
    {
        // Evaluation has to start here and not in the base constructor: while the base is being
        // built, a virtual call would not reach the override below. By now m_answer is set, which
        // determinePermission() dereferences.
        updatePermission();
    }

    // The clone reads the same answer object but counts for itself, starting at 1 from its own
    // constructor.
    PermissionWatcher *clone(QObject *parent) const override
    {
        return new ScriptedPermissionWatcher(m_answer, requesterUserId(), engine(), parent);
    }

    int evaluations() const { return m_evaluations; }

    using PermissionWatcher::isActiveAdmin;
    using PermissionWatcher::isRequesterActiveAdmin;
    using PermissionWatcher::isRoomModerator;

protected:
    Permission determinePermission() const override
    {
        ++m_evaluations;
        return *m_answer;
    }

private:
    const Permission *m_answer;
    // Mutable because determinePermission() is const and still has to count its calls.
    mutable int m_evaluations = 0;
};

// A class that forgot its rule.
class RulelessPermissionWatcher : public PermissionWatcher
{
public:
    RulelessPermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent)
        : PermissionWatcher(requesterUserId, engine, parent)
    {
        // With no override of determinePermission() in this class, the call lands in the base
        // implementation, which logs the critical line that ruleless() expects.
        updatePermission();
    }

    PermissionWatcher *clone(QObject *parent) const override
    {
        return new RulelessPermissionWatcher(requesterUserId(), engine(), parent);
    }
};

// Reads the short notation of the tables: "G:why" gives a grant with the text "why", "D:" a denial
// with no text. The first letter decides and two characters are skipped; a text that does not
// start with G is a denial.
Permission fromText(const QString &text)
{
    return Permission(text.startsWith(QLatin1Char('G')), text.mid(2));
}

// Sends an event directly, without going through an engine write, so watchers evaluate again
// although the test has changed no stored data. The ids 1 and 10 do not matter to the scripted
// watcher, which evaluates on any event.
void announceSomething(PermissionsFixture &fixture)
{
    fixture.engineImpl->emitEngineEvent(UserToRoomRelationUpdatedEngineEvent(1, 10));
}

} // namespace

class PermissionWatcherTest : public QObject
{
    Q_OBJECT

private slots:
    // Answers as "G:" or "D:explanation": the first at construction, one
    // more after each event. changed() counts only real differences.
    void changed_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("changes");

        QTest::newRow("same answer") << QStringList{"D:x", "D:x", "D:x"} << 0;
        QTest::newRow("explanation only") << QStringList{"D:x", "D:y"} << 1;
        QTest::newRow("letter case of the explanation") << QStringList{"D:x", "D:X"} << 1;
        QTest::newRow("flag only") << QStringList{"G:", "D:"} << 1;
        QTest::newRow("grant's explanation") << QStringList{"G:", "G:why"} << 1;
        // Each answer is compared with the one before it and not with the first: G to D is one
        // change, D back to G the second.
        QTest::newRow("back and forth") << QStringList{"G:", "D:", "G:"} << 2;
        QTest::newRow("change, then the same") << QStringList{"G:", "D:x", "D:x"} << 1;
    }

    void changed()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, changes);

        PermissionsFixture fixture;
        Permission answer = fromText(answers.first());
        ScriptedPermissionWatcher watcher(&answer, 1, fixture.engine, nullptr);
        QCOMPARE(watcher.permission(), answer);
        QSignalSpy spy(&watcher, &PermissionWatcher::changed);
        for (const QString &next : answers.mid(1)) {
            // The watcher points at this variable, so assigning it scripts the next evaluation;
            // nothing is noticed until the event on the next line.
            answer = fromText(next);
            announceSomething(fixture);
            QCOMPARE(watcher.permission(), answer);
        }
        QCOMPARE(spy.count(), changes);
        // One evaluation at construction and one per event: three answers mean 1 + 2 = 3, even in
        // the row where no change is signalled. This proves that a silent watcher did evaluate.
        QCOMPARE(watcher.evaluations(), answers.size());
    }

    // Before its first evaluation a watcher is denied without a reason, so a
    // rule that answers that leaves nothing to change.
    void firstAnswer()
    {
        PermissionsFixture fixture;
        const Permission answer = Permission::denied();
        ScriptedPermissionWatcher watcher(&answer, 1, fixture.engine, nullptr);
        QCOMPARE(watcher.evaluations(), 1);
        QCOMPARE(watcher.permission(), Permission());
        // Cloned without a parent, so the scoped pointer has to delete it.
        const QScopedPointer<PermissionWatcher> clone(watcher.clone(nullptr));
        QCOMPARE(clone->permission(), answer);
    }

    // Every event evaluates again, whatever its kind; a destroyed watcher
    // hears nothing more.
    void everyEvent()
    {
        PermissionsFixture fixture;
        const Permission answer = Permission::granted();
        auto *parent = new QObject;
        auto *child = new ScriptedPermissionWatcher(&answer, 1, fixture.engine, parent);
        ScriptedPermissionWatcher watcher(&answer, 1, fixture.engine, nullptr);
        // Destroyed before the first event: a connection that outlived its watcher would make the
        // events below call into a deleted object.
        auto *deleted = new ScriptedPermissionWatcher(&answer, 1, fixture.engine, nullptr);
        delete deleted;
        fixture.engineImpl->emitEngineEvent(TextMessagesMarkedAsReadEngineEvent(7));
        fixture.engineImpl->emitEngineEvent(RoomUpdatedEngineEvent(10));
        // One evaluation at construction plus two events. The count is read now because deleting
        // the parent on the next line deletes the child too.
        QCOMPARE(child->evaluations(), 3);
        delete parent;
        fixture.setBasicGlobalPermissions("canCreatePublicRoom=D");
        announceSomething(fixture);
        // 1 at construction, 2 for the emitted events, 1 for the write of the global permissions
        // and 1 for the last announcement make 5. The write therefore has to produce exactly one
        // event.
        QCOMPARE(watcher.evaluations(), 5);
    }

    // A class without a rule says so at every evaluation and stays denied.
    void ruleless()
    {
        PermissionsFixture fixture;
        LogCapture capture;
        RulelessPermissionWatcher watcher(1, fixture.engine, nullptr);
        announceSomething(fixture);
        // One line from the constructor's evaluation and one from the event.
        QCOMPARE(capture.lines(), QStringList(2, QStringLiteral("critical Implement me in subclass")));
        QCOMPARE(watcher.permission(), Permission());
    }

    void activeAdmin_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("isActiveAdmin");

        QTest::newRow("active administrator") << Setup([](PermissionsFixture &f) { f.addAdmin(1); }) << true;
        QTest::newRow("suspended administrator")
            << Setup([](PermissionsFixture &f) { f.addAdmin(1, UserStatus::Suspended); }) << false;
        QTest::newRow("administrator being deleted")
            << Setup([](PermissionsFixture &f) { f.addAdmin(1, UserStatus::DeletionInProgress); }) << false;
        QTest::newRow("plain user") << Setup([](PermissionsFixture &f) { f.addUser(1); }) << false;
        // An administrator exists, but under id 2, so the lookup of requester 1 finds nobody; the
        // answer must be false, not that of some other user.
        QTest::newRow("no user") << Setup([](PermissionsFixture &f) { f.addAdmin(2); }) << false;
    }

    void activeAdmin()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, isActiveAdmin);

        PermissionsFixture fixture;
        setup(fixture);
        const Permission answer;
        LogCapture capture;
        const ScriptedPermissionWatcher watcher(&answer, 1, fixture.engine, nullptr);
        QCOMPARE(watcher.isRequesterActiveAdmin(), isActiveAdmin);
        // The static form is given the looked-up user and must agree with the member form, also in
        // the row where the lookup finds nobody. The capture covers both calls, so a missing user
        // must not be logged either.
        QCOMPARE(ScriptedPermissionWatcher::isActiveAdmin(fixture.engine->userEngine()->findUserByUserId(1)),
                 isActiveAdmin);
        QCOMPARE(capture.lines(), QStringList());
    }

    void roomModerator_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("isRoomModerator");
        QTest::addColumn<QStringList>("log");

        // Wraps the part that differs between rows in a common set-up. User 1 is an administrator
        // in every row, so a false result shows that this right does not stand in for moderating
        // the room.
        auto room = [](const std::function<void(PermissionsFixture &)> &members) {
            return Setup([=](PermissionsFixture &f) {
                f.addAdmin(1);
                f.addUser(2);
                f.addRoom(10);
                f.addRoom(11);
                members(f);
            });
        };
        QTest::newRow("moderator") << room([](PermissionsFixture &f) { f.addModerator(1, 10); }) << true
                                   << QStringList();
        QTest::newRow("plain member") << room([](PermissionsFixture &f) { f.addMember(1, 10); }) << false
                                      << QStringList();
        // User 1 moderates the wrong room and the right room has the wrong moderator, so a lookup
        // that matched only the user or only the room would be caught.
        QTest::newRow("moderator of another room, administrator, no member")
            << room([](PermissionsFixture &f) {
                   f.addModerator(1, 11);
                   f.addModerator(2, 10);
               })
            << false << QStringList{"critical UserToRoomRelation not found by userId=1 and roomId=10."};
    }

    void roomModerator()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, isRoomModerator);
        QFETCH(QStringList, log);

        PermissionsFixture fixture;
        setup(fixture);
        const Permission answer;
        const ScriptedPermissionWatcher watcher(&answer, 1, fixture.engine, nullptr);
        // Started after construction, so that only the lines of the isRoomModerator() call are
        // compared.
        LogCapture capture;
        QCOMPARE(watcher.isRoomModerator(10), isRoomModerator);
        QCOMPARE(capture.lines(), log);
    }

    // Watchers kept alive follow the engine's writes: one change, one signal.
    void live_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<MakeWatcher>("makeWatcher");
        QTest::addColumn<EngineWrite>("write");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // Users 1 and 2 are members of public room 10, where user 1 wrote message 100.
        const Setup room = [](PermissionsFixture &f) {
            f.addUser(1);
            f.addUser(2);
            f.addRoom(10);
            f.addMember(1, 10);
            f.addMember(2, 10);
            f.addTextMessage(100, 1, 10);
        };
        QTest::newRow("made an administrator")
            << room << MakeWatcher([](Engine *e) { return new AdminActionPermissionWatcher(1, e, nullptr); })
            << EngineWrite([](PermissionsFixture &f) {
                   f.engine->userEngine()->updateUser(PermissionsFixture::user(1, UserStatus::Active, true));
               })
            << "D:Admin rights required"
            << "G:";
        QTest::newRow("basic permissions change")
            << room
            << MakeWatcher([](Engine *e) { return new CreateTextMessagePermissionWatcher(10, false, 2, e, nullptr); })
            << EngineWrite([](PermissionsFixture &f) {
                   f.setBasicPublicRoomPermissions("canSendTextMessagesInMainThread=D");
               })
            << "G:"
            << "D:";
        // User 2 did not write message 100 and is refused at first; becoming moderator of room 10
        // is enough to lift that.
        QTest::newRow("made a moderator")
            << room
            << MakeWatcher([](Engine *e) { return new UpdateTextMessagePermissionWatcher(100, 2, e, nullptr); })
            << EngineWrite([](PermissionsFixture &f) {
                   f.engine->userToRoomRelationEngine()->updateUserToRoomRelation(PermissionsFixture::member(2, 10, true));
               })
            << "D:Requester is not the owner of this text message"
            << "G:";
        // The watcher accepts a target whose current status is in the list {Active}. Once user 2
        // is suspended, his status is outside the list and the explanation names it.
        QTest::newRow("target suspended")
            << Setup([](PermissionsFixture &f) {
                   f.addAdmin(1);
                   f.addUser(2);
               })
            << MakeWatcher([](Engine *e) {
                   return new SetUserStatusPermissionWatcher(2, {UserStatus::Active}, UserStatus::Suspended, 1, e,
                                                             nullptr);
               })
            << EngineWrite([](PermissionsFixture &f) {
                   f.engine->userEngine()->updateUser(PermissionsFixture::user(2, UserStatus::Suspended));
               })
            << "G:"
            << "D:Wrong current UserStatus: Suspended";
        QTest::newRow("room made private")
            << room << MakeWatcher([](Engine *e) { return new ClonePublicRoomPermissionWatcher(10, 1, e, nullptr); })
            << EngineWrite([](PermissionsFixture &f) {
                   f.engine->roomEngine()->updateRoom(PermissionsFixture::room(10, RoomType::Private));
               })
            << "G:"
            << "D:Only Public room can be cloned";
        QTest::newRow("private room created")
            << room << MakeWatcher([](Engine *e) { return new CreatePrivateRoomPermissionWatcher(2, 1, e, nullptr); })
            << EngineWrite([](PermissionsFixture &f) { f.engine->roomEngine()->createPrivateRoom(1, 2); }) << "G:"
            << "D:";
        // The right canChangePassword stays denied in both states; only the last argument of the
        // updated user differs, and that alone turns the answer into a grant.
        QTest::newRow("forced to change the password")
            << Setup([](PermissionsFixture &f) {
                   f.addUser(1, UserStatus::Active, false, permissions_text::global("canChangePassword=D"));
               })
            << MakeWatcher([](Engine *e) { return new SetUserPasswordPermissionWatcher(1, 1, e, nullptr); })
            << EngineWrite([](PermissionsFixture &f) {
                   f.engine->userEngine()->updateUser(PermissionsFixture::user(
                       1, UserStatus::Active, false, permissions_text::global("canChangePassword=D"), true));
               })
            << "D:"
            << "G:";
    }

    void live()
    {
        QFETCH(Setup, setup);
        QFETCH(MakeWatcher, makeWatcher);
        QFETCH(EngineWrite, write);
        QFETCH(QString, before);
        QFETCH(QString, after);

        PermissionsFixture fixture;
        setup(fixture);
        const std::unique_ptr<PermissionWatcher> watcher(makeWatcher(fixture.engine));
        QCOMPARE(watcher->permission(), fromText(before));
        QSignalSpy spy(watcher.get(), &PermissionWatcher::changed);
        write(fixture);
        QCOMPARE(watcher->permission(), fromText(after));
        // One signal for the whole write, because changed() follows a difference in the answer and
        // not the number of events.
        QCOMPARE(spy.count(), 1);
        // A further event makes the watcher evaluate again with nothing new to find, so the count
        // must stay at 1.
        announceSomething(fixture);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(PermissionWatcherTest)
#include "PermissionWatcherTest.moc"

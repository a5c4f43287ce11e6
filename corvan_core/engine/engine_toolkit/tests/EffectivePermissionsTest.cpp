#include "EffectivePermissions.h"
#include "LogCapture.h"
#include "PermissionsFixture.h"

#include <QTest>

#include <functional>

using Setup = std::function<void(PermissionsFixture &)>;

namespace {

using permissions_text::global;
using permissions_text::notGranted;
using permissions_text::room;

// Takes a copy, so that rows may name their fields in whatever order reads best.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

const QStringList AllSevenGlobal = permissions_text::allGlobalFields();
const QStringList AllTwentyFourRoom = permissions_text::allRoomFields();

// What a room that stops its members from posting in the main thread takes with it.
const QStringList MainThreadChain = {"canSendTextMessagesInMainThread",
                                     "canEditOrDeleteOwnTextMessagesInMainThread",
                                     "canAttachOrDeleteFilesInOwnTextMessagesInMainThread",
                                     "canSendFilesIntoRoomInMainThread",
                                     "canCreateIssues",
                                     "canCreateMeetings"};
// What a denied canUseIntercom takes with it, itself included. Recording belongs here although its
// name does not mention the intercom.
const QStringList IntercomChain = {"canRecordMeetings",     "canUseIntercom",        "canIntercomListen",
                                   "canIntercomTalk",       "canIntercomWatchVideo", "canIntercomStreamVideo"};

// User 1 is a plain member of public room 10 with the given personal values
// in a room with the given specific values; the basic public permissions
// are stored as given.
Setup layered(const char *basic, const char *specific, const char *personal, bool isModerator = false)
{
    // Captured by value, because the lambda runs only in the test function, long after layered()
    // has returned. The text pointers are copied, not the text, so callers must pass string
    // literals or other text that lives as long.
    return [=](PermissionsFixture &f) {
        f.setBasicPublicRoomPermissions(QString::fromLatin1(basic));
        f.addUser(1);
        f.addRoom(10, RoomType::Public, room(QString::fromLatin1(specific)));
        // The user and the room must exist before the membership that refers to them.
        f.addMember(1, 10, isModerator, room(QString::fromLatin1(personal)));
    };
}

} // namespace

class EffectivePermissionsTest : public QObject
{
    Q_OBJECT

private slots:
    // The basic global permissions under the user's personal ones; Inherited
    // never comes out, and a lost password right takes the token right.
    void globalRights_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QStringList>("notGranted");

        const QStringList none;
        QTest::newRow("no user") << Setup([](PermissionsFixture &) {}) << qint64(1) << AllSevenGlobal;
        // A stored grant must not reach an id without a user: canCreatePublicRoom is Granted in
        // the basic permissions and is still expected among the seven missing.
        QTest::newRow("no user, whatever the basic permissions grant")
            << Setup([](PermissionsFixture &f) { f.setBasicGlobalPermissions("canCreatePublicRoom=G"); })
            << qint64(1) << AllSevenGlobal;
        // Where neither layer says anything, the right is Granted, so denials have to be stored to
        // have effect.
        QTest::newRow("nothing stored, nothing personal")
            << Setup([](PermissionsFixture &f) { f.addUser(1); }) << qint64(1) << none;
        QTest::newRow("basic denial, personal Inherited") << Setup([](PermissionsFixture &f) {
            f.setBasicGlobalPermissions("canCreatePublicRoom=D");
            f.addUser(1);
        }) << qint64(1) << QStringList{"canCreatePublicRoom"};
        // The denial next to the Inherited field proves that the stored value was read:
        // canCreatePrivateRoom is missing as stored, while uiCanSeeTaskBoard comes out Granted.
        QTest::newRow("stored basic Inherited reads as Granted") << Setup([](PermissionsFixture &f) {
            f.setBasicGlobalPermissions("uiCanSeeTaskBoard=I canCreatePrivateRoom=D");
            f.addUser(1);
        }) << qint64(1) << QStringList{"canCreatePrivateRoom"};
        // Two basic denials and one personal grant: only the field granted personally comes back,
        // and uiCanSeeMeetingBoard stays Denied.
        QTest::newRow("personal grant beats basic denial") << Setup([](PermissionsFixture &f) {
            f.setBasicGlobalPermissions("canCreatePublicRoom=D uiCanSeeMeetingBoard=D");
            f.addUser(1, UserStatus::Active, false, global("canCreatePublicRoom=G"));
        }) << qint64(1) << QStringList{"uiCanSeeMeetingBoard"};
        QTest::newRow("personal denial beats basic grant") << Setup([](PermissionsFixture &f) {
            f.addUser(1, UserStatus::Active, false, global("canSeeOtherUsersPropertiesPersonalDetails=D"));
        }) << qint64(1) << QStringList{"canSeeOtherUsersPropertiesPersonalDetails"};
        QTest::newRow("another user's personal values do not count") << Setup([](PermissionsFixture &f) {
            f.addUser(1);
            f.addUser(2, UserStatus::Active, false, global("canCreatePrivateRoom=D"));
        }) << qint64(1) << none;
        // The token right is Granted by its own layers and falls all the same, which shows that
        // the dependency is applied after the layers are folded.
        QTest::newRow("personal password denial takes a personally granted token right")
            << Setup([](PermissionsFixture &f) {
                   f.addUser(1, UserStatus::Active, false, global("canChangePassword=D canRenewWebApiAccessToken=G"));
               })
            << qint64(1) << QStringList{"canChangePassword", "canRenewWebApiAccessToken"};
        QTest::newRow("basic password denial takes the token right") << Setup([](PermissionsFixture &f) {
            f.setBasicGlobalPermissions("canChangePassword=D");
            f.addUser(1);
        }) << qint64(1) << QStringList{"canChangePassword", "canRenewWebApiAccessToken"};
        // The dependency runs one way: the password right does not need the token right.
        QTest::newRow("token denial leaves the password right") << Setup([](PermissionsFixture &f) {
            f.addUser(1, UserStatus::Active, false, global("canRenewWebApiAccessToken=D"));
        }) << qint64(1) << QStringList{"canRenewWebApiAccessToken"};
        // Unlike in rooms, where an active administrator who is a member holds all rights, the
        // flag does not lift a basic denial here.
        QTest::newRow("administrators get nothing extra") << Setup([](PermissionsFixture &f) {
            f.setBasicGlobalPermissions("canCreatePublicRoom=D");
            f.addAdmin(1);
        }) << qint64(1) << QStringList{"canCreatePublicRoom"};
        QTest::newRow("status is not consulted")
            << Setup([](PermissionsFixture &f) { f.addUser(1, UserStatus::Suspended); }) << qint64(1) << none;
    }

    void globalRights()
    {
        QFETCH(Setup, setup);
        QFETCH(qint64, userId);
        QFETCH(QStringList, notGranted);

        PermissionsFixture fixture;
        setup(fixture);
        // Capturing starts after the setup, so that only lines logged by the call under test
        // count.
        LogCapture capture;
        // The function is qualified because the fetched variable notGranted hides the name brought
        // in by the using declaration.
        QCOMPARE(sorted(permissions_text::notGranted(effectiveGlobalPermissions(userId, fixture.engine))),
                 sorted(notGranted));
        QCOMPARE(capture.lines(), QStringList());
    }

    // Rows built with layered() use user 1 in public room 10. The others set up their own fixture,
    // with 20 as the id of the private room.
    void roomRights_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<QStringList>("notGranted");

        const QStringList none;

        // Nothing to stand on.
        QTest::newRow("no membership") << Setup([](PermissionsFixture &f) {
            f.addUser(1);
            f.addRoom(10);
            // A membership in another room must not count for room 10, so the user is given one in
            // room 11.
            f.addRoom(11);
            f.addMember(1, 11);
        }) << qint64(1) << qint64(10) << AllTwentyFourRoom;
        // The administrator's rights come through his membership: without one, the flag gives him
        // nothing in the room.
        QTest::newRow("no membership, active administrator") << Setup([](PermissionsFixture &f) {
            f.addAdmin(1);
            f.addRoom(10);
        }) << qint64(1) << qint64(10) << AllTwentyFourRoom;
        // A membership of a missing user or room cannot be stored: the table's
        // keys refer to both.

        // Administrators.
        QTest::newRow("active administrator member holds what nobody is given") << Setup([](PermissionsFixture &f) {
            // Each layer denies something: the basic permissions the screen and the intercom, the
            // room the nudge, the membership posting. None of it, nor what depends on it, may be
            // missing from the result.
            f.setBasicPublicRoomPermissions("canShareScreen=D canUseIntercom=D");
            f.addAdmin(1);
            f.addRoom(10, RoomType::Public, room("canSendNudge=D"));
            f.addMember(1, 10, false, room("canSendTextMessagesInMainThread=D"));
        }) << qint64(1) << qint64(10) << none;
        QTest::newRow("active administrator member of a private room") << Setup([](PermissionsFixture &f) {
            f.setBasicPrivateRoomPermissions("canShareScreen=D");
            f.addAdmin(1);
            f.addRoom(20, RoomType::Private);
            f.addMember(1, 20);
        }) << qint64(1) << qint64(20) << none;
        // Without Active status the flag is ignored and the layers apply as for a plain member:
        // the basic denial takes the screen and the room's own denial the nudge.
        QTest::newRow("suspended administrator is any member") << Setup([](PermissionsFixture &f) {
            f.setBasicPublicRoomPermissions("canShareScreen=D");
            f.addAdmin(1, UserStatus::Suspended);
            f.addRoom(10, RoomType::Public, room("canSendNudge=D"));
            f.addMember(1, 10);
        }) << qint64(1) << qint64(10) << QStringList{"canShareScreen", "canSendNudge"};
        QTest::newRow("administrator being deleted is any member") << Setup([](PermissionsFixture &f) {
            f.setBasicPublicRoomPermissions("canShareScreen=D");
            f.addAdmin(1, UserStatus::DeletionInProgress);
            f.addRoom(10);
            f.addMember(1, 10);
        }) << qint64(1) << qint64(10) << QStringList{"canShareScreen"};

        // The layers of a public room for a plain member, one field with no
        // dependency: basic B, room's specific S, personal P.
        QTest::newRow("nothing stored") << layered("", "", "") << qint64(1) << qint64(10) << none;
        // A basic denial is final. This row tries to lift it with a personal grant, the next with
        // a grant of the room and the third with both, and canShareScreen stays Denied in each.
        QTest::newRow("B denied, P granted") << layered("canShareScreen=D", "", "canShareScreen=G") << qint64(1)
                                             << qint64(10) << QStringList{"canShareScreen"};
        QTest::newRow("B denied, S granted") << layered("canShareScreen=D", "canShareScreen=G", "") << qint64(1)
                                             << qint64(10) << QStringList{"canShareScreen"};
        QTest::newRow("B denied, S granted, P granted")
            << layered("canShareScreen=D", "canShareScreen=G", "canShareScreen=G") << qint64(1) << qint64(10)
            << QStringList{"canShareScreen"};
        // Once the basic value grants, the personal value is asked before the room's, so the
        // member's denial outweighs the room's grant.
        QTest::newRow("B granted, P denied, S granted")
            << layered("", "canShareScreen=G", "canShareScreen=D") << qint64(1) << qint64(10)
            << QStringList{"canShareScreen"};
        // The same order the other way: the personal grant exempts this member from the room's
        // denial.
        QTest::newRow("B granted, P granted, S denied")
            << layered("", "canShareScreen=D", "canShareScreen=G") << qint64(1) << qint64(10) << none;
        // A personal Inherited leaves the decision to the room.
        QTest::newRow("B granted, P Inherited, S denied") << layered("", "canShareScreen=D", "") << qint64(1)
                                                          << qint64(10) << QStringList{"canShareScreen"};
        QTest::newRow("B granted, P Inherited, S granted")
            << layered("", "canShareScreen=G", "") << qint64(1) << qint64(10) << none;
        // Three fields, three outcomes: canSendNudge falls to the basic denial, canShareScreen to
        // the room's because the member has no value of his own, and uiCanSeeRoomSidebar survives
        // the room's denial through the personal grant.
        QTest::newRow("layers decide field by field")
            << layered("canSendNudge=D", "canShareScreen=D uiCanSeeRoomSidebar=D", "uiCanSeeRoomSidebar=G")
            << qint64(1) << qint64(10) << QStringList{"canShareScreen", "canSendNudge"};

        // Moderators: the basic public permissions alone.
        QTest::newRow("moderator is untouched by the room and personal values")
            << layered("", "canSendTextMessagesInMainThread=D canShareScreen=D", "canSendNudge=D", true)
            << qint64(1) << qint64(10) << none;
        // Being a moderator removes the room's restrictions but not the basic ones, and his
        // personal grant does not help either.
        QTest::newRow("moderator still held to basic denials")
            << layered("canShareScreen=D", "", "canShareScreen=G", true) << qint64(1) << qint64(10)
            << QStringList{"canShareScreen"};

        // Private rooms: the basic private permissions alone.
        QTest::newRow("private room ignores specific and personal values") << Setup([](PermissionsFixture &f) {
            // Of the five values set here only this one counts. The basic public denial of the
            // nudge, the room's denial of the sidebar and the personal denial of recording are
            // ignored, and so is the personal grant of the screen.
            f.setBasicPrivateRoomPermissions("canShareScreen=D");
            f.setBasicPublicRoomPermissions("canSendNudge=D");
            f.addUser(1);
            f.addRoom(20, RoomType::Private, room("uiCanSeeRoomSidebar=D"));
            f.addMember(1, 20, false, room("canShareScreen=G canRecordMeetings=D"));
        }) << qint64(1) << qint64(20) << QStringList{"canShareScreen"};
        // Dependencies hold in private rooms too, and moderating the room does not spare the
        // member the basic denial.
        QTest::newRow("private room dependencies") << Setup([](PermissionsFixture &f) {
            f.setBasicPrivateRoomPermissions("canUseIntercom=D");
            f.addUser(1);
            f.addRoom(20, RoomType::Private);
            f.addModerator(1, 20);
        }) << qint64(1) << qint64(20) << IntercomChain;

        // Dependencies after the layers.
        QTest::newRow("room stops posting in the main thread")
            << layered("", "canSendTextMessagesInMainThread=D", "") << qint64(1) << qint64(10) << MainThreadChain;
        // Posting is Denied by the room but Granted personally, so the prerequisite holds and its
        // chain stays. canCreateMeetings has no personal value, so the room's own denial of it
        // remains.
        QTest::newRow("personal grant restores posting but not the room's meeting denial")
            << layered("", "canSendTextMessagesInMainThread=D canCreateMeetings=D",
                       "canSendTextMessagesInMainThread=G")
            << qint64(1) << qint64(10) << QStringList{"canCreateMeetings"};
        // The room's two denials are skipped for a moderator, so posting is never Denied and
        // nothing falls after it.
        QTest::newRow("moderator of that room posts")
            << layered("", "canSendTextMessagesInMainThread=D canCreateMeetings=D", "", true) << qint64(1)
            << qint64(10) << none;
        // Issues and files are Granted by their own layers, but posting ends up Denied, and the
        // dependencies run afterwards: all six fields of the chain are missing.
        QTest::newRow("personal grant under the chain does not beat it")
            << layered("", "canSendTextMessagesInMainThread=D", "canCreateIssues=G canSendFilesIntoRoomInMainThread=G")
            << qint64(1) << qint64(10) << MainThreadChain;
        // The personal grant of recording is lost the same way, here to a prerequisite denied by
        // the basic permissions.
        QTest::newRow("no intercom, no recording") << layered("canUseIntercom=D", "", "canRecordMeetings=G")
                                                   << qint64(1) << qint64(10) << IntercomChain;
        // A denial in the middle of a chain works downwards only. Attaching goes with editing,
        // while posting above it stays, and so does sending files into the room, which depends on
        // posting and not on editing.
        QTest::newRow("no editing in discussions, no attaching there")
            << layered("", "", "canEditOrDeleteOwnTextMessagesInDiscussion=D") << qint64(1) << qint64(10)
            << QStringList{"canEditOrDeleteOwnTextMessagesInDiscussion",
                           "canAttachOrDeleteFilesInOwnTextMessagesInDiscussion"};
    }

    void roomRights()
    {
        QFETCH(Setup, setup);
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(QStringList, notGranted);

        PermissionsFixture fixture;
        setup(fixture);
        LogCapture capture;
        QCOMPARE(sorted(permissions_text::notGranted(effectiveRoomPermissions(userId, roomId, fixture.engine))),
                 sorted(notGranted));
        // The rows without a membership must be silent as well: asking for such a room is answered
        // with denials, not reported as an error.
        QCOMPARE(capture.lines(), QStringList());
    }

    // An answer taken after a change sees it: nothing is kept between calls.
    void readsAfresh()
    {
        // The steps change the basic permissions, the membership and the user in turn. Each
        // expected room list differs from the one before it, so an answer kept from an earlier
        // call would fail the next comparison.
        PermissionsFixture fixture;
        fixture.addUser(1);
        fixture.addRoom(10);
        fixture.addMember(1, 10);
        QCOMPARE(permissions_text::notGranted(effectiveRoomPermissions(1, 10, fixture.engine)), QStringList());
        fixture.setBasicPublicRoomPermissions("canSendNudge=D");
        QCOMPARE(permissions_text::notGranted(effectiveRoomPermissions(1, 10, fixture.engine)),
                 QStringList{"canSendNudge"});
        // The personal nudge grant cannot lift the basic denial stored one step earlier, so the
        // new denial of the screen adds to the list instead of replacing it.
        fixture.engine->userToRoomRelationEngine()->updateUserToRoomRelation(
            PermissionsFixture::member(1, 10, false, room("canSendNudge=G canShareScreen=D")));
        // Not sorted in this test, so the expected names must stand in the order in which
        // notGranted lists them.
        QCOMPARE(permissions_text::notGranted(effectiveRoomPermissions(1, 10, fixture.engine)),
                 QStringList({"canShareScreen", "canSendNudge"}));
        // As a moderator the user is held to the basic permissions alone, which leaves the nudge.
        fixture.engine->userToRoomRelationEngine()->updateUserToRoomRelation(PermissionsFixture::member(1, 10, true));
        QCOMPARE(permissions_text::notGranted(effectiveRoomPermissions(1, 10, fixture.engine)),
                 QStringList{"canSendNudge"});
        // Now an active administrator and still a member, he loses the last denial as well.
        fixture.engine->userEngine()->updateUser(PermissionsFixture::user(1, UserStatus::Active, true));
        QCOMPARE(permissions_text::notGranted(effectiveRoomPermissions(1, 10, fixture.engine)), QStringList());
        // The flag set above does not help outside rooms: the basic password denial takes both
        // rights.
        fixture.setBasicGlobalPermissions("canChangePassword=D");
        QCOMPARE(permissions_text::notGranted(effectiveGlobalPermissions(1, fixture.engine)),
                 QStringList({"canChangePassword", "canRenewWebApiAccessToken"}));
    }

    // Inherited becomes Denied, then each dependency in order; nothing is
    // ever granted.
    void normalize_data()
    {
        // The input names some fields; restGranted chooses the value of the others, Granted when
        // true and Inherited when false.
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("restGranted");
        QTest::addColumn<QStringList>("notGranted");

        const QStringList none;
        QTest::newRow("all Inherited") << "" << false << AllTwentyFourRoom;
        QTest::newRow("all Granted") << "" << true << none;
        QTest::newRow("Inherited alone becomes Denied") << "canShareScreen=I" << true << QStringList{"canShareScreen"};
        QTest::newRow("main thread posting") << "canSendTextMessagesInMainThread=D" << true << MainThreadChain;
        // Inherited has to become Denied before the dependencies are looked at. In the other order
        // the prerequisite would not yet read as Denied, and the five fields after it would stay
        // Granted.
        QTest::newRow("main thread posting Inherited") << "canSendTextMessagesInMainThread=I" << true
                                                       << MainThreadChain;
        QTest::newRow("main thread editing") << "canEditOrDeleteOwnTextMessagesInMainThread=D" << true
                                             << QStringList{"canEditOrDeleteOwnTextMessagesInMainThread",
                                                            "canAttachOrDeleteFilesInOwnTextMessagesInMainThread"};
        // This chain has four fields against the main thread's six, because creating issues and
        // meetings depends on posting in the main thread alone.
        QTest::newRow("discussion posting") << "canSendTextMessagesInDiscussion=D" << true
                                            << QStringList{"canSendTextMessagesInDiscussion",
                                                           "canEditOrDeleteOwnTextMessagesInDiscussion",
                                                           "canAttachOrDeleteFilesInOwnTextMessagesInDiscussion",
                                                           "canSendFilesIntoRoomInDiscussion"};
        QTest::newRow("discussion editing") << "canEditOrDeleteOwnTextMessagesInDiscussion=I" << true
                                            << QStringList{"canEditOrDeleteOwnTextMessagesInDiscussion",
                                                           "canAttachOrDeleteFilesInOwnTextMessagesInDiscussion"};
        QTest::newRow("intercom") << "canUseIntercom=D" << true << IntercomChain;
        // No discussion field is expected here, and reacting with an emoji stays Granted, as it
        // does not depend on posting.
        QTest::newRow("the two threads are apart")
            << "canSendTextMessagesInMainThread=D canReactToTextMessagesWithEmojiInMainThread=G" << true
            << MainThreadChain;
        // Losing a dependent does not touch its prerequisite: canUseIntercom and
        // canSendTextMessagesInMainThread stay Granted.
        QTest::newRow("a dependent alone") << "canCreateIssues=D canIntercomTalk=D" << true
                                           << QStringList{"canIntercomTalk", "canCreateIssues"};
        // Eight fields without a prerequisite or a dependent, all Denied together, take nothing
        // else with them. With the main thread's six, the intercom's six and the four of
        // discussions they make up the twenty-four.
        QTest::newRow("independent fields")
            << "canReactToTextMessagesWithEmojiInMainThread=D canReactToTextMessagesWithEmojiInDiscussion=D "
               "canChangePropertiesOfUnrelatedIssues=D canShareScreen=D canSendNudge=D "
               "uiCanSeeWhoReadTextMessageInMainThread=D uiCanSeeWhoReadTextMessageInDiscussion=D "
               "uiCanSeeRoomSidebar=D"
            << true
            << QStringList{"canReactToTextMessagesWithEmojiInMainThread",
                           "canReactToTextMessagesWithEmojiInDiscussion",
                           "canChangePropertiesOfUnrelatedIssues",
                           "canShareScreen",
                           "canSendNudge",
                           "uiCanSeeWhoReadTextMessageInMainThread",
                           "uiCanSeeWhoReadTextMessageInDiscussion",
                           "uiCanSeeRoomSidebar"};
        // Starts from a copy of all fields and takes out the two that the row grants, which leaves
        // twenty-two. Their dependents come in as Inherited and must end as Denied although the
        // prerequisite is Granted.
        QStringList onlyPrerequisitesGranted = AllTwentyFourRoom;
        onlyPrerequisitesGranted.removeOne(QStringLiteral("canSendTextMessagesInMainThread"));
        onlyPrerequisitesGranted.removeOne(QStringLiteral("canUseIntercom"));
        QTest::newRow("granted prerequisites grant nothing")
            << "canSendTextMessagesInMainThread=G canUseIntercom=G" << false << onlyPrerequisitesGranted;
    }

    void normalize()
    {
        QFETCH(QString, input);
        QFETCH(bool, restGranted);
        QFETCH(QStringList, notGranted);

        // The second argument fills the fields that the text leaves out.
        const RoomPermissions permissions =
            room(input, restGranted ? PermissionState::Granted : PermissionState::Inherited);
        const QStringList result = permissions_text::notGranted(normalizeRoomPermissions(permissions));
        QCOMPARE(sorted(result), sorted(notGranted));
    }
};

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(EffectivePermissionsTest)
#include "EffectivePermissionsTest.moc"

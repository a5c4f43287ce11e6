/*
 * Decides at start-up whether the database needs its first content and creates it through the
 * server's engines. A database with users is left as it is; otherwise the configuration path
 * chooses between the built-in accounts and the test-data filler. The built-in run has a fixed
 * order because each step needs the ids of the one before: users, then the rooms they share, then
 * the messages in those rooms. Clear passwords stay in a local table during the run, since the
 * created users carry only hashes.
 */
#include "InitialDataFiller.h"

#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "InitialPassword.h"
#include "InitialTestDataFiller.h"
#include "InitialUserPictures.h"
#include "RoomEngine.h"
#include "TestDataFillerConfig.h"
#include "TestDataFillerContext.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserToRoomRelationSet.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

using initial_data_filler_impl::initialUserPictures;
using initial_data_filler_impl::InitialPassword;

namespace {

// Shared by the greeting and the welcome text, so both point to the same tutorials.
const QString InitialDataFillerTutorialsUrl = QStringLiteral("https://example.com/getting-started");
const QString InitialDataFillerSiteUrl = QStringLiteral("https://example.com");
const QString InitialDataFillerFeedbackUrl = QStringLiteral("https://example.com/feedback");

// Builds the HTML by which a test user hands out its own login. The three values go through one
// arg() call, which replaces all markers in a single pass: a "%3" inside a password would stay as
// it is, whereas chained calls would replace it.
QString initialDataFillerGreeting(const QString &userName, const QString &password)
{
    return QStringLiteral("\n<p>Hello, I'm a test user. You can log into my account to test chat functions</p>\n"
                          "<ul>\n"
                          "\t<li>Log in as <em>%1</em> with the password <em>%2</em>.</li>\n"
                          "\t<li>Watch our <a href=\"%3\">getting started</a> tutorials\n"
                          " to learn how to use Corvan test users.</li>\n"
                          "</ul>\n")
        .arg(userName, password, InitialDataFillerTutorialsUrl);
}

// The marker %2 stands twice in the text, as link target and as link text, and arg() fills both
// places from the one argument.
QString initialDataFillerWelcomeText()
{
    return QStringLiteral("\n<h2>Welcome to Corvan Messenger!\U0001F44B</h2>\n"
                          "<p>You've successfully set up a new Corvan server and can now begin creating your\n"
                          " collaboration space. Here's what you can do next:</p>\n"
                          "<ul>\n"
                          "\t<li>Watch our getting started <a href=\"%1\">video guide</a>\n"
                          "to get acquainted with Corvan setup and usage</li>\n"
                          "\t<li>Use the test users Alice and Bob to practice and explore the platform</li>\n"
                          "\t<li>Start setting up the collaboration environment for your team members when you're "
                          "ready</li>\n"
                          "\t<li>Contact our live 24/7 support via live chat button at <a href=\"%2\">%2</a> if you "
                          "have issues</li>\n"
                          "\t<li>Let us know what we can do to make Corvan better via <a href=\"%3\">feedback</a> "
                          "form</li>\n"
                          "</ul>\n")
        .arg(InitialDataFillerTutorialsUrl, InitialDataFillerSiteUrl, InitialDataFillerFeedbackUrl);
}

} // namespace

InitialDataFiller::InitialDataFiller(Engine *engine, bool isCloudModeEnabled)
    : m_engine(engine)
    , m_isCloudModeEnabled(isCloudModeEnabled)
{
}

// Static, because the caller need not know which way of filling applies. An object of this class
// is made only for the built-in accounts. True covers both "filled or started" and "nothing to
// do"; only an unusable configuration gives false.
bool InitialDataFiller::fillDatabaseIfEmpty(const QString &testDataFillerConfig, bool isCloudModeEnabled,
                                            CorvanServer *server)
{
    // Stands before the early returns, so it runs on every start, also when the database already
    // has users. The result is not used here.
    AttachmentFileStorage::instance(server);
    // Users alone decide whether the database counts as empty; rooms and messages are not looked
    // at. A single user is enough to skip the filling, so a configuration given later has no
    // effect and is not even read.
    if (!server->engine()->userEngine()->allUsers().isEmpty())
        return true;
    if (testDataFillerConfig.isEmpty()) {
        InitialDataFiller(server->engine(), isCloudModeEnabled).fillInitialData();
        return true;
    }
    // Read at once, so that a bad configuration ends the start-up.
    const std::optional<TestDataFillerConfig> config = TestDataFillerConfig::fromJsonConfigFile(testDataFillerConfig);
    // Nothing has been created at this point, so the next start finds the database still empty and
    // tries again.
    if (!config)
        return false;
    // Both live until the process ends.
    static auto *context = new initial_data_filler_impl::TestDataFillerContext(
        QFileInfo(testDataFillerConfig).dir(), *config, server);
    // A static local is set up only the first time control gets here. A second call would reuse
    // this filler with the context and configuration of the first.
    static auto *filler = new initial_data_filler_impl::InitialTestDataFiller(context);
    filler->start();
    return true;
}

// Expects a database without these users: the names are fixed and not checked beforehand.
// Everything is done in this call, and the users must exist before their rooms, the rooms before
// their messages.
void InitialDataFiller::fillInitialData()
{
    UserEngine *userEngine = m_engine->userEngine();
    UserPictureEngine *userPictureEngine = m_engine->userPictureEngine();
    RoomEngine *roomEngine = m_engine->roomEngine();
    TextMessageEngine *textMessageEngine = m_engine->textMessageEngine();

    // Keeps the clear password next to the account's data, because it is needed again after the
    // user is created: for the printout or for the greeting.
    struct Account
    {
        QString userName;
        QString nickname;
        bool isAdmin;
        QByteArray picture;
        QString password;
    };
    const auto &pictures = initialUserPictures();
    // The order matters: the code below reaches for index 0 as the administrator, 1 as bob and 2
    // as alice. Each entry calls generate() for itself, so the accounts do not share one password.
    const Account accounts[] = {
        {QStringLiteral("admin"), QStringLiteral("Admin"), true, pictures.adminPicture, InitialPassword::generate()},
        {QStringLiteral("bob"), QStringLiteral("Bob (Test User)"), false, pictures.bobPicture,
         InitialPassword::generate()},
        {QStringLiteral("alice"), QStringLiteral("Alice (Test User)"), false, pictures.alicePicture,
         InitialPassword::generate()},
    };
    for (const Account &account : accounts) {
        // The condition reads as (administrator and cloud mode). In cloud mode admin gets 0 for
        // both times while bob and alice get the current time; otherwise all three get the current
        // time.
        const qint64 now = account.isAdmin && m_isCloudModeEnabled ? 0 : QDateTime::currentMSecsSinceEpoch();
        const UserProperties properties({}, {}, {}, {}, account.nickname, QDate(), {}, {}, {}, {}, {}, {}, {},
                                        GlobalPermissions(), false, false);
        const qint64 userId = userEngine->nextUserId();
        // Only the hash of the password goes into the user. The id is drawn anew in each round,
        // and the picture below is stored under the same id.
        userEngine->createUser(User(userId, account.userName, User::calculatePasswordHash(account.password),
                                    UserStatus::Active, account.isAdmin, properties, now, now));
        userPictureEngine->createOrUpdateUserPicture(userId, account.picture, UserPictureProperties());
    }

    // Read back by name, so that the steps below work with the users as the engine knows them.
    const User admin = userEngine->findUserByUserName(accounts[0].userName);
    const User bob = userEngine->findUserByUserName(accounts[1].userName);
    const User alice = userEngine->findUserByUserName(accounts[2].userName);
    // The password is printed only if the account can really be found, so nobody is given a login
    // that does not exist.
    if (!admin.isNull())
        InitialPassword::printForAdministrator(admin.userName(), accounts[0].password);

    // The rooms are made first and then looked up by the same pair of user ids, because the
    // greetings need their room ids.
    roomEngine->createPrivateRoom(admin.userId(), bob.userId());
    roomEngine->createPrivateRoom(admin.userId(), alice.userId());
    const Room bobRoom = roomEngine->findPrivateRoomByUserIds(admin.userId(), bob.userId());
    const Room aliceRoom = roomEngine->findPrivateRoomByUserIds(admin.userId(), alice.userId());

    // Read once, so that both times of the room are equal. Cloud mode does not matter here: the
    // room gets the real time even when the administrator got 0.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Room welcomeRoom(roomEngine->nextRoomId(), RoomType::Public, QStringLiteral("Welcome!"), RoomProperties(),
                           now, now);
    // Of the four flags only the third is set. All three members get these same properties for the
    // welcome room.
    const UserToRoomRelationProperties pinned(false, false, true, false, RoomPermissions());
    UserToRoomRelationSet members;
    for (const User &user : {admin, bob, alice})
        members.insertOrUpdate(UserToRoomRelation(user.userId(), welcomeRoom.roomId(), pinned));
    // The room is created together with its members, before the first message goes into it.
    roomEngine->createRoom(welcomeRoom, members);

    // Sends the text as HTML in the name of the given author. The texts above contain tags, so
    // another markup type would not fit them.
    const auto greet = [&](const User &author, const Room &room, const QString &text) {
        textMessageEngine->createTextMessage(author.userId(), room.roomId(), 0, TextMessageType::Regular,
                                             TextMarkupType::TextHtml, text, TextMessageProperties());
    };
    // Each test user writes its login into its private room with the administrator, so the
    // password does not show up in the public room. The welcome text for all follows last.
    greet(bob, bobRoom, initialDataFillerGreeting(accounts[1].userName, accounts[1].password));
    greet(alice, aliceRoom, initialDataFillerGreeting(accounts[2].userName, accounts[2].password));
    greet(bob, welcomeRoom, initialDataFillerWelcomeText());
}

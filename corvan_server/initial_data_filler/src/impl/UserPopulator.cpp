/*
 * Turns a tree of picture files into user accounts. The constructor collects the characters from
 * the file names and shuffles them; startWork() then creates the administrator, and createItem()
 * takes one character after the other until isComplete() holds. Both ways end in createUser(),
 * which keeps user names apart by a use count per character name.
 */
#include "UserPopulator.h"

#include "Engine.h"
#include "FileTreeWalker.h"
#include "InitialPassword.h"
#include "TestDataFillerContext.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"

#include <QDateTime>
#include <QDebug>

#include <random>

namespace initial_data_filler_impl {

namespace {

QList<Character> userPopulatorCharacters(const QStringList &dirs)
{
    QList<Character> characters;
    FileTreeWalker walker(dirs);
    for (QFileInfo info = walker.next(); !info.filePath().isEmpty(); info = walker.next()) {
        if (!info.isFile() || info.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0)
            continue;
        // The part before the first dot is split at underscores: Bob_the_Builder.old.jpg gives the
        // name "bob" and the display name "Bob the Builder".
        const QStringList parts = info.fileName().section(QLatin1Char('.'), 0, 0).split(QLatin1Char('_'));
        characters.append(Character(parts.first().toLower(), parts.join(QLatin1Char(' ')), info.absoluteFilePath()));
    }
    // A new order each run, so that small runs do not always start with the same people.
    std::mt19937 generator{quint32(QDateTime::currentMSecsSinceEpoch())};
    // Swapping each place with a random one at or before it makes every order equally possible.
    // Lists of zero or one entry skip the loop.
    for (qsizetype i = 1; i < characters.size(); ++i)
        characters.swapItemsAt(i, std::uniform_int_distribution<qsizetype>(0, i)(generator));
    return characters;
}

} // namespace

UserPopulator::UserPopulator(TestDataFillerContext *context)
    : TestDataPopulator(context, QStringLiteral("### Creating users..."), 0, true)
    , m_characters(userPopulatorCharacters(context->config().charactersDirs()))
{
}

void UserPopulator::createNextUsers()
{
    runBatch();
}

void UserPopulator::startWork()
{
    const int total = m_context->config().totalNumberOfUsers();
    m_progress = BatchProgress(QStringLiteral("users"), total);
    if (total > 0 && m_characters.isEmpty())
        qCritical() << "No characters found; no users besides the administrator are created";
    // Created outside createItem() and first, so that it takes the plain name "admin" before a
    // picture of that name can.
    createUser(Character(QStringLiteral("admin"), QStringLiteral("Admin"), QString()));
}

bool UserPopulator::isComplete() const
{
    // A total of zero or less is complete from the start. Without characters the work must end
    // here too, as createItem() would have nothing to take.
    return m_progress.created() >= m_progress.total() || m_characters.isEmpty();
}

void UserPopulator::createItem()
{
    createUser(m_characters.next());
}

void UserPopulator::createUser(const Character &character)
{
    // The count before this use is the suffix: the first "alice" stays "alice", the second becomes
    // "alice1" with the nickname "alice 1".
    const int count = m_useCountByName.value(character.name(), 0);
    m_useCountByName.insert(character.name(), count + 1);
    const QString suffix = count == 0 ? QString() : QString::number(count);
    const QString userName = character.name() + suffix;
    const QString nickname = count == 0 ? character.displayName() : character.displayName() + QLatin1Char(' ') + suffix;
    // Decided by the character name, not the user name, so a picture Admin_Two.jpg gives a further
    // administrator "admin1", also with a generated password.
    const bool isAdmin = character.name() == QLatin1String("admin");
    // Administrators get a secret password; the others one that testers can guess from the name.
    const QString password = isAdmin ? InitialPassword::generate() : character.name() + QStringLiteral("-test");

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const UserProperties properties({}, {}, {}, {}, nickname, QDate(), {}, {}, {}, {}, {}, {}, {},
                                    GlobalPermissions(), false, false);
    const qint64 userId = engine()->userEngine()->nextUserId();
    engine()->userEngine()->createUser(User(userId, userName, User::calculatePasswordHash(password),
                                            UserStatus::Active, isAdmin, properties, now, now));
    // Looked up again so that a password is printed only for an account that exists; it can't be
    // recovered from the stored hash.
    if (isAdmin && !engine()->userEngine()->findUserByUserName(userName).isNull())
        InitialPassword::printForAdministrator(userName, password);

    const QByteArray picture = character.picture();
    if (!picture.isEmpty())
        engine()->userPictureEngine()->createOrUpdateUserPicture(userId, picture, UserPictureProperties());
}

} // namespace initial_data_filler_impl

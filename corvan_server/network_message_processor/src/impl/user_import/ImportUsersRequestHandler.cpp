#include "ImportUsersRequestHandler.h"

#include "ByteArrayUtil.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineEventHandler.h"
#include "RequestFieldBounds.h"
#include "RoomEngine.h"
#include "TcpConnectionFinder.h"
#include "UserEngine.h"
#include "UserNameInputValidator.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/DataSyncRequiredEvent.h"

#include <QDateTime>
#include <QDebug>
#include <QScopeGuard>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

// A name as a log line shows it: a long one by its start and its length.
QString importUsersNameText(const QString &name)
{
    constexpr qsizetype ShownUnits = 64;
    const QString quoted = QLatin1Char('"') + name.left(ShownUnits) + QLatin1Char('"');
    return name.size() <= ShownUnits ? quoted : quoted + QStringLiteral("...(%1 units)").arg(name.size());
}

// Why the record is over a bound of an account made by a request, as the
// request carries its fields; empty when it is within them. A user who
// fits no answer would cut every list of users at him.
QString importUsersBoundRefusal(const UserToImport &record)
{
    const qint64 passwordBytes = RequestFieldBounds::row(NetworkMessageType::CreateUserRequest, 2)->limit;
    if (record.password().toUtf8().size() > passwordBytes)
        return QStringLiteral("The password is over %1 bytes").arg(passwordBytes);
    const qint64 profileBytes = RequestFieldBounds::row(NetworkMessageType::CreateUserRequest, 3)->limit;
    if (record.properties().toByteArray().size() > profileBytes)
        return QStringLiteral("The profile fields are over %1 bytes").arg(profileBytes);
    return {};
}

// The rooms of an import left out for one reason, logged in one line once
// the import ends: an import of 8 MB names up to a million room ids, and a
// line for each filled the log.
class ImportUsersRoomRefusal
{
public:
    explicit ImportUsersRoomRefusal(const char *reason) : m_reason(reason) {}

    void add(qint64 roomId)
    {
        if (m_shown.size() < ShownIds)
            m_shown.append(QString::number(roomId));
        ++m_count;
    }
    void log() const
    {
        if (m_count == 0)
            return;
        QString line = QLatin1String(m_reason) + QStringLiteral(": ") + m_shown.join(QStringLiteral(", "));
        if (m_count > m_shown.size())
            line += QStringLiteral(" and %1 more").arg(m_count - m_shown.size());
        qCritical().noquote() << line;
    }

private:
    static constexpr qsizetype ShownIds = 10;
    const char *const m_reason;
    QStringList m_shown;
    qsizetype m_count = 0;
};

struct ImportUsersRoomRefusals
{
    ImportUsersRoomRefusal missing{"No such Room"};
    ImportUsersRoomRefusal notPublic{"Public room expected"};
};

// Joins the new user to the rooms of the record; the rooms that do not
// exist, or are private (whose two members came with them), are left out.
void joinImportedUserToRooms(Engine *engine, qint64 userId, const UserToImport &record, QList<qint64> *skippedRoomIds,
                             ImportUsersRoomRefusals *refusals)
{
    RoomEngine *rooms = engine->roomEngine();
    UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    const auto join = [&](qint64 roomId, const UserToRoomRelationProperties &properties) {
        const Room room = rooms->findRoomByRoomId(roomId);
        if (room.isNull()) {
            refusals->missing.add(roomId);
            skippedRoomIds->append(roomId);
        } else if (room.roomType() != RoomType::Public) {
            refusals->notPublic.add(roomId);
            skippedRoomIds->append(roomId);
        } else {
            relations->createUserToRoomRelation(UserToRoomRelation(userId, roomId, properties));
        }
    };
    FlatSet<qint64> memberRoomIds = record.roomIds();
    for (const qint64 roomId : record.moderatedRoomIds().list()) {
        memberRoomIds.remove(roomId);
        join(roomId, UserToRoomRelationProperties(true, false, false, false, RoomPermissions()));
    }
    for (const qint64 roomId : memberRoomIds.list())
        join(roomId, UserToRoomRelationProperties());
}

// One part of a refusal: the label, then the items while the part stays
// within its bound, and how many more there were. An import of 8 MB names
// up to a million unknown room ids, more than twice its bytes as text, and
// its answer must fit a frame.
QString importUsersListed(const QString &label, const QStringList &items)
{
    constexpr qsizetype MaxUnits = 65536;
    QString text = label;
    qsizetype listed = 0;
    for (const QString &item : items) {
        const qsizetype separator = listed == 0 ? 0 : 2;
        if (text.size() + separator + item.size() > MaxUnits)
            break;
        if (separator != 0)
            text += QLatin1String(", ");
        text += item;
        ++listed;
    }
    if (listed < items.size())
        text += (listed == 0 ? QString() : QStringLiteral(", "))
                + QStringLiteral("and %1 more").arg(items.size() - listed);
    return text;
}

} // namespace

QString ImportUsersRequestHandler::Skipped::toString() const
{
    QStringList parts;
    if (!userNames.isEmpty()) {
        QStringList quoted;
        for (const QString &name : userNames)
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        parts.append(importUsersListed(QStringLiteral("Users not imported: "), quoted));
    }
    if (!roomIds.isEmpty()) {
        QStringList ids;
        for (const qint64 id : roomIds)
            ids.append(QString::number(id));
        parts.append(importUsersListed(QStringLiteral("Rooms not joined: "), ids));
    }
    return parts.join(QStringLiteral("; "));
}

ImportUsersRequestHandler::Skipped ImportUsersRequestHandler::doImport(const QList<UserToImport> &users, Engine *engine)
{
    const bool wereMuted = engine->muteEngineEvents(true);
    const auto unmute = qScopeGuard([engine, wereMuted] { engine->muteEngineEvents(wereMuted); });
    UserEngine *userEngine = engine->userEngine();
    Skipped skipped;
    ImportUsersRoomRefusals refusals;
    const auto logRefusals = qScopeGuard([&refusals] {
        refusals.missing.log();
        refusals.notPublic.log();
    });
    for (const UserToImport &record : users) {
        // The rules of every other road in, on the name as it is stored.
        const InputValidationResult name = UserNameInputValidator().validate(record.userName());
        if (!name.isValid()) {
            qCritical().noquote() << "The user name" << importUsersNameText(record.userName())
                                  << "is refused:" << name.message();
            skipped.userNames.append(record.userName());
            continue;
        }
        if (const QString refusal = importUsersBoundRefusal(record); !refusal.isEmpty()) {
            qCritical().noquote() << "The user" << importUsersNameText(record.userName()) << "is refused:" << refusal;
            skipped.userNames.append(record.userName());
            continue;
        }
        // User names are unique in any letter case.
        if (userEngine->isUserNameTaken(record.userName(), -1)) {
            qCritical() << "The user" << name.text() << "already exists. Ignored.";
            skipped.userNames.append(record.userName());
            continue;
        }
        QString password = record.password().trimmed();
        if (password.isEmpty())
            password = QString::fromLatin1(ByteArrayUtil::generateRandomBytes(16).toHex());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 userId = userEngine->nextUserId();
        userEngine->createUser(User(userId, record.userName(), User::calculatePasswordHash(password), record.status(),
                                    record.isAdmin(), record.properties(), now, now));
        joinImportedUserToRooms(engine, userId, record, &skipped.roomIds, &refusals);
        // The user's creation is announced to nobody, so nothing else does it.
        EngineEventHandler::joinRoomsThatAddNewUsers(engine, userId);
    }
    return skipped;
}

Response *ImportUsersRequestHandler::handle()
{
    const FlatSet<qint64> existingUserIds = server()->engine()->userEngine()->allUsers().userIds();
    const Skipped skipped = doImport(m_request.usersToImport(), server()->engine());
    TcpConnectionFinder(server()).connectionsOfUsers(existingUserIds).sendToClient(DataSyncRequiredEvent(false));
    return new ImportUsersResponse(m_request.requestId(),
                                   skipped.isEmpty() ? ResponseError() : ResponseError(skipped.toString()));
}

} // namespace network_message_processor_impl

/*
 * Turns a JSON file into the settings of the test-data filler. The file is checked in steps, each
 * of which logs its reason and ends the reading: it must exist, be readable and be valid JSON.
 * After that nothing fails any more, as two helpers replace unfit values by an empty list or 0.
 * The folder of the file is the base for all listed folders, so a configuration can be moved
 * together with its material.
 */
#include "TestDataFillerConfig.h"

#include "FileUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Every element lies below the configuration's folder, also one that looks absolute.
QStringList testDataFillerConfigDirs(const QJsonObject &object, const QString &key, const QString &configDir)
{
    // With the folder "/data/cfg" the element "texts" gives "/data/cfg/texts", and "/texts" gives
    // "/data/cfg//texts", which names the same place. The order of the array is kept, and no
    // folder is checked for existence.
    QStringList dirs;
    // A missing key or a value that is not an array gives an empty array here, and so an empty
    // list.
    const QJsonArray array = object.value(key).toArray();
    for (const QJsonValue &element : array)
        dirs.append(configDir + QLatin1Char('/') + element.toString());
    return dirs;
}

// Returns the value only if it is a whole number that fits an int, and otherwise 0, the same as
// for a missing key. So 20 and 20.0 give 20, while 2.5, 3000000000 and "20" in quotes give 0.
// Negative whole numbers are returned as they are.
int testDataFillerConfigNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined behaviour. Both int limits can be held exactly in a double, so the limits
    // themselves still pass.
    if (number != std::trunc(number) || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

} // namespace

std::optional<TestDataFillerConfig> TestDataFillerConfig::fromJsonConfigFile(const QString &filePath)
{
    const QFileInfo file(filePath);
    // False for a folder as well, so a path to a directory ends here with the same message as a
    // missing file.
    if (!file.isFile()) {
        qCritical() << "Test data filler config not found:" << file.absoluteFilePath();
        return std::nullopt;
    }
    QByteArray bytes;
    if (!FileUtil::readAll(filePath, &bytes)) {
        qCritical() << "Cannot read config file:" << file.absoluteFilePath();
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // The check is needed because a failed parse yields a null document, whose object is empty: a
    // broken file would pass for one with all defaults.
    if (error.error != QJsonParseError::NoError) {
        qCritical().noquote() << "Json parse error: " + error.errorString();
        return std::nullopt;
    }
    // Valid JSON with an array at the top gives an empty object. The result is then a
    // configuration with empty lists and zeros, not a failure.
    const QJsonObject object = document.object();
    // The folder that holds the file, made absolute, so the listed folders do not depend on a
    // later change of the working directory.
    const QString configDir = file.absolutePath();

    TestDataFillerConfig config;
    config.m_charactersDirs = testDataFillerConfigDirs(object, QStringLiteral("characters_dirs"), configDir);
    config.m_publicRoomNamesDirs =
        testDataFillerConfigDirs(object, QStringLiteral("public_room_names_dirs"), configDir);
    config.m_textsDirs = testDataFillerConfigDirs(object, QStringLiteral("texts_dirs"), configDir);
    config.m_attachmentsDirs = testDataFillerConfigDirs(object, QStringLiteral("attachments_dirs"), configDir);
    config.m_totalNumberOfUsers = testDataFillerConfigNumber(object, QStringLiteral("total_number_of_users"));
    config.m_minUsersInPublicRoom = testDataFillerConfigNumber(object, QStringLiteral("min_users_in_public_room"));
    config.m_maxUsersInPublicRoom = testDataFillerConfigNumber(object, QStringLiteral("max_users_in_public_room"));
    config.m_numberOfPrivateRoomsPerUser =
        testDataFillerConfigNumber(object, QStringLiteral("number_of_private_rooms_per_user"));
    config.m_totalNumberOfPublicRooms =
        testDataFillerConfigNumber(object, QStringLiteral("total_number_of_public_rooms"));
    config.m_totalNumberOfTextMessages =
        testDataFillerConfigNumber(object, QStringLiteral("total_number_of_text_messages"));
    config.m_totalNumberOfAttachments =
        testDataFillerConfigNumber(object, QStringLiteral("total_number_of_attachments"));
    // Logged after all fields are set, so the output shows the values in effect: a mistyped number
    // appears as 0.
    qDebug().noquote() << config.toString();
    return config;
}

// Meant for reading in the log and not for parsing back: the folders of a list are joined by ", ",
// so a name containing that separator looks like two.
QString TestDataFillerConfig::toString() const
{
    ToStringBuilder builder(QStringLiteral("TestDataFillerConfig"));
    const QString separator = QStringLiteral(", ");
    builder.add(QStringLiteral("m_charactersDirs"), m_charactersDirs.join(separator));
    builder.add(QStringLiteral("m_publicRoomNamesDirs"), m_publicRoomNamesDirs.join(separator));
    builder.add(QStringLiteral("m_textsDirs"), m_textsDirs.join(separator));
    builder.add(QStringLiteral("m_attachmentsDirs"), m_attachmentsDirs.join(separator));
    builder.add(QStringLiteral("m_totalNumberOfUsers"), QString::number(m_totalNumberOfUsers));
    builder.add(QStringLiteral("m_minUsersInPublicRoom"), QString::number(m_minUsersInPublicRoom));
    builder.add(QStringLiteral("m_maxUsersInPublicRoom"), QString::number(m_maxUsersInPublicRoom));
    builder.add(QStringLiteral("m_numberOfPrivateRoomsPerUser"), QString::number(m_numberOfPrivateRoomsPerUser));
    builder.add(QStringLiteral("m_totalNumberOfPublicRooms"), QString::number(m_totalNumberOfPublicRooms));
    builder.add(QStringLiteral("m_totalNumberOfTextMessages"), QString::number(m_totalNumberOfTextMessages));
    builder.add(QStringLiteral("m_totalNumberOfAttachments"), QString::number(m_totalNumberOfAttachments));
    return builder.toString();
}

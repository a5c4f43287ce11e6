#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the test-data filler creates and where its sample material lies, as
// read from its JSON configuration file. Folder paths are absolute.
class TestDataFillerConfig
{
public:
    TestDataFillerConfig() = default;

    // Nothing, the reason logged, for a missing, unreadable or malformed
    // file; missing or mistyped keys take their defaults.
    static std::optional<TestDataFillerConfig> fromJsonConfigFile(const QString &filePath);

    QString toString() const;

    const QStringList &charactersDirs() const { return m_charactersDirs; }
    const QStringList &publicRoomNamesDirs() const { return m_publicRoomNamesDirs; }
    const QStringList &textsDirs() const { return m_textsDirs; }
    const QStringList &attachmentsDirs() const { return m_attachmentsDirs; }
    int totalNumberOfUsers() const { return m_totalNumberOfUsers; }
    int minUsersInPublicRoom() const { return m_minUsersInPublicRoom; }
    int maxUsersInPublicRoom() const { return m_maxUsersInPublicRoom; }
    int numberOfPrivateRoomsPerUser() const { return m_numberOfPrivateRoomsPerUser; }
    int totalNumberOfPublicRooms() const { return m_totalNumberOfPublicRooms; }
    int totalNumberOfTextMessages() const { return m_totalNumberOfTextMessages; }
    int totalNumberOfAttachments() const { return m_totalNumberOfAttachments; }

private:
    QStringList m_charactersDirs;
    QStringList m_publicRoomNamesDirs;
    QStringList m_textsDirs;
    QStringList m_attachmentsDirs;
    int m_totalNumberOfUsers = 0;
    int m_minUsersInPublicRoom = 0;
    int m_maxUsersInPublicRoom = 0;
    int m_numberOfPrivateRoomsPerUser = 0;
    int m_totalNumberOfPublicRooms = 0;
    int m_totalNumberOfTextMessages = 0;
    int m_totalNumberOfAttachments = 0;
};

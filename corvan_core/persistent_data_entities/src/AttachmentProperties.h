#pragma once

#include <QByteArray>
#include <QString>

// Extra facts about an attachment's file. No null state.
class AttachmentProperties
{
public:
    AttachmentProperties() = default;
    explicit AttachmentProperties(bool hasThumbnail);

    bool hasThumbnail() const { return m_hasThumbnail; }

    // Unreadable bytes give the defaults without a log line.
    static AttachmentProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    bool m_hasThumbnail = false;
};

#pragma once

#include "PushPayload.h"

// A test push that a user asked for.
class TestPushPayload : public PushPayload
{
public:
    TestPushPayload(const PushNotificationTarget &target, qint64 recipientUserId, const QString &title,
                    const QString &body);

    // What the device shows in place of the content.
    static const QString &visibleBody();

    QString toString() const override;
    QJsonObject toJson() const override;

    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }

private:
    QString m_title;
    QString m_body;
};

#pragma once

#include "PermissionWatcher.h"

// May the requester delete the message? Its owners may.
class DeleteTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    DeleteTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_textMessageId;
};

#pragma once

#include "PermissionWatcher.h"

// May the requester change the properties of the issue (its status,
// assignees, ...)? Who may edit it may; so may its assignees, and members
// who may change unrelated issues.
class SetIssuePropertyPermissionWatcher : public PermissionWatcher
{
public:
    SetIssuePropertyPermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_textMessageId;
};

#pragma once

#include <QString>

// Explanations that several rules give; a rule's own texts stay in its rule.
class PermissionExplanation
{
public:
    PermissionExplanation() = delete;

    static QString userStatusMustBeActive() { return QStringLiteral("UserStatus must be active."); }
    static QString deniedByPermissionSettings() { return QStringLiteral("Denied by permission settings."); }
    static QString requesterIsNotTheOwnerOfThisTextMessage()
    {
        return QStringLiteral("Requester is not the owner of this text message");
    }
};

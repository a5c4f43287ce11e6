/*
 * Builds a new user from a stored one: an unset field falls back to the stored value, while a set
 * but empty string still overwrites it.
 */
#include "UserChange.h"

#include <QDateTime>

namespace network_message_processor_impl {

User UserChange::appliedTo(const User &user) const
{
    return User(user.userId(), userName.value_or(user.userName()), passwordHash.value_or(user.passwordHash()),
                status.value_or(user.status()), isAdmin.value_or(user.isAdmin()),
                properties.value_or(user.properties()), user.createdUtcMillis(),
                QDateTime::currentMSecsSinceEpoch());
}

} // namespace network_message_processor_impl

#pragma once

#include "User.h"

#include <optional>

namespace network_message_processor_impl {

// The fields an administration request rewrites in a user; the others keep
// their stored values. The last-modified time becomes now, the creation
// time stays.
struct UserChange
{
    std::optional<QString> userName;
    std::optional<QString> passwordHash;
    std::optional<UserStatus> status;
    std::optional<bool> isAdmin;
    std::optional<UserProperties> properties;

    User appliedTo(const User &user) const;
};

} // namespace network_message_processor_impl

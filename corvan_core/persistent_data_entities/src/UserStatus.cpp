/*
 * Converts account states to and from integers and names through one table, and decides which
 * changes of state are permitted. Values outside the table are logged as critical, and each method
 * then falls back to a harmless-looking result instead of failing.
 */
#include "UserStatus.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<UserStatus::Value> UserStatusNames[] = {
    {UserStatus::Active, "Active"},
    {UserStatus::Suspended, "Suspended"},
    {UserStatus::DeletionInProgress, "DeletionInProgress"},
};
// Entries must stay in ascending order of value, or the build stops here.
static_assert(EnumNames::isAscending(UserStatusNames));

} // namespace

UserStatus UserStatus::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(UserStatusNames, value))
        return entry->value;
    qCritical() << "Unexpected intValue:" << value;
    // An unknown number, such as 3, must not yield an active account.
    return Suspended;
}

const QList<UserStatus> &UserStatus::allValues()
{
    static const QList<UserStatus> values = EnumNames::values<UserStatus>(UserStatusNames);
    return values;
}

QString UserStatus::name() const
{
    if (const auto *entry = EnumNames::find(UserStatusNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}

bool UserStatus::isTransitionAllowed(Value newValue) const
{
    // A Value can be cast from any small integer, so the target is checked before the rules are
    // applied.
    if (!EnumNames::find(UserStatusNames, newValue)) {
        qCritical() << "Unexpected newValue:" << static_cast<int>(newValue);
        return false;
    }
    // Each case lists its permitted targets, so the current state itself is refused: Active to
    // Active gives false. Going from DeletionInProgress to Active takes two steps, by way of
    // Suspended.
    switch (m_value) {
    case Active:
        return newValue == Suspended || newValue == DeletionInProgress;
    case Suspended:
        return newValue == Active || newValue == DeletionInProgress;
    case DeletionInProgress:
        // A deletion can be stopped by suspending, never by reactivating.
        return newValue == Suspended;
    }
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return false;
}

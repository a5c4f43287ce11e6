/*
 * Checks integers against the known call end reasons and gives each reason its debug name. Both
 * directions search one table, so a reason without a row there is refused by fromInt and has no
 * name.
 */
#include "client_server_protocol/CallEndReason.h"

#include "EnumNames.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

constexpr EnumNames::Entry<CallEndReason::Value> CallEndReasonNames[] = {
    {CallEndReason::Failed, "Failed"},
    {CallEndReason::RemoteEnded, "RemoteEnded"},
    {CallEndReason::Canceled, "Canceled"},
    {CallEndReason::Declined, "Declined"},
    {CallEndReason::AnsweredElsewhere, "AnsweredElsewhere"},
    {CallEndReason::DeclinedElsewhere, "DeclinedElsewhere"},
    {CallEndReason::Unanswered, "Unanswered"},
};
// Stops the build when a new row is put out of numeric order.
static_assert(EnumNames::isAscending(CallEndReasonNames));

} // namespace

CallEndReason CallEndReason::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(CallEndReasonNames, value))
        return entry->value;
    // For example, 7 has no row and becomes Failed.
    qCritical() << "Unexpected CallEndReason value:" << value;
    return Failed;
}

QString CallEndReason::name() const
{
    if (const auto *entry = EnumNames::find(CallEndReasonNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unhandled m_value:" << toInt();
    return QString::number(m_value);
}

} // namespace client_server_protocol

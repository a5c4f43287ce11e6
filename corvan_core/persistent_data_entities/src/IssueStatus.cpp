/*
 * Maps issue statuses to and from numbers and names through one table, so a new status must be
 * added to both the enumeration and the table.
 */
#include "IssueStatus.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<IssueStatus::Value> IssueStatusNames[] = {
    {IssueStatus::Backlog, "Backlog"},
    {IssueStatus::ToDo, "ToDo"},
    {IssueStatus::InProgress, "InProgress"},
    {IssueStatus::ToVerify, "ToVerify"},
    {IssueStatus::Done, "Done"},
    {IssueStatus::Declined, "Declined"},
};
static_assert(EnumNames::isAscending(IssueStatusNames));

} // namespace

IssueStatus IssueStatus::fromInt(int value)
{
    // The gap counts as unknown: 6 is logged and becomes Backlog, while 7 gives Declined.
    if (const auto *entry = EnumNames::find(IssueStatusNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return Backlog;
}

const FlatSet<IssueStatus> &IssueStatus::allValues()
{
    static const FlatSet<IssueStatus> values(EnumNames::values<IssueStatus>(IssueStatusNames));
    return values;
}

QString IssueStatus::name() const
{
    if (const auto *entry = EnumNames::find(IssueStatusNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    // A value without a row still yields readable text, its number.
    return QString::number(m_value);
}

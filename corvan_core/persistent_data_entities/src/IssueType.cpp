/*
 * Checks incoming issue type numbers and gives types their names, both by lookup in one table. A
 * type left out of the table is therefore refused by fromInt, is missing from allValues and has
 * just its number as a name.
 */
#include "IssueType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<IssueType::Value> IssueTypeNames[] = {
    {IssueType::Task, "Task"},
    {IssueType::Subtask, "Subtask"},
    {IssueType::Bug, "Bug"},
    {IssueType::Epic, "Epic"},
    {IssueType::Story, "Story"},
    {IssueType::FeatureRequest, "FeatureRequest"},
    {IssueType::MergeRequest, "MergeRequest"},
};
// A new row must keep the table in ascending order, or the build stops here.
static_assert(EnumNames::isAscending(IssueTypeNames));

} // namespace

IssueType IssueType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(IssueTypeNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    // Callers get a usable type for 0 or 8 too, so the log line is the one sign of a bad number.
    return Task;
}

const FlatSet<IssueType> &IssueType::allValues()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static const FlatSet<IssueType> values(EnumNames::values<IssueType>(IssueTypeNames));
    return values;
}

QString IssueType::name() const
{
    if (const auto *entry = EnumNames::find(IssueTypeNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}

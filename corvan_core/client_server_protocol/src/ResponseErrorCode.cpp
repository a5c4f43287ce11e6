/*
 * Translates error codes from integers and into names through one table, which both directions
 * search. A code missing from the table is logged in either case.
 */
#include "client_server_protocol/ResponseErrorCode.h"

#include "EnumNames.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

constexpr EnumNames::Entry<ResponseErrorCode::Value> ResponseErrorCodeNames[] = {
    {ResponseErrorCode::NoError, "NoError"},
    {ResponseErrorCode::CommonError, "CommonError"},
    {ResponseErrorCode::ClientError, "ClientError"},
    {ResponseErrorCode::ServerError, "ServerError"},
};
// Stops the build when an entry is out of order, so a new code must be inserted by its value.
static_assert(EnumNames::isAscending(ResponseErrorCodeNames));

} // namespace

ResponseErrorCode ResponseErrorCode::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(ResponseErrorCodeNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return CommonError;
}

QString ResponseErrorCode::name() const
{
    if (const auto *entry = EnumNames::find(ResponseErrorCodeNames, m_value))
        return QLatin1String(entry->name);
    // The text falls back to the bare number, so printing an unlisted code still gives something
    // readable.
    qCritical() << "Unexpected m_value:" << toInt();
    return QString::number(m_value);
}

} // namespace client_server_protocol

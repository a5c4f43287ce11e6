/*
 * Answers with the server's health sample as one flat JSON object. createRequest makes the
 * protocol request and toJsonOf shapes the typed response: load and storage figures come from the
 * sample inside it, the version and the protocol range from the response itself. The keys name no
 * units; the getters do, as milliseconds, bytes and percents.
 */
#include "GetServerHealthJsonRequestHandler.h"

#include "client_server_protocol/ServerHealthRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *GetServerHealthJsonRequestHandler::createRequest()
{
    return new ServerHealthRequest(Request::nextRequestId());
}

QJsonObject GetServerHealthJsonRequestHandler::toJsonOf(const ServerHealthResponse &response)
{
    const CorvanServerHealth &sample = response.corvanServerHealth();
    // QJsonObject keeps its keys sorted, so the order of this list does not reach the client. The
    // int casts settle which QJsonValue constructor takes the protocol versions.
    return QJsonObject{
        {QStringLiteral("uptime"), sample.serverUptimeInMillis()},
        {QStringLiteral("timestamp"), sample.samplingTimestampInMillis()},
        {QStringLiteral("totalDiskSpace"), sample.totalDiskSpaceInBytes()},
        {QStringLiteral("diskSpaceUsedByDatabase"), sample.diskSpaceUsedByDatabaseInBytes()},
        {QStringLiteral("diskSpaceUsedByAttachments"), sample.diskSpaceUsedByAttachmentsInBytes()},
        {QStringLiteral("totalRam"), sample.totalRamInBytes()},
        {QStringLiteral("freeRam"), sample.freeRamInBytes()},
        {QStringLiteral("ramUsedByCurrentProcess"), sample.ramUsedByCurrentProcessInBytes()},
        {QStringLiteral("totalCpuUsage"), sample.totalCpuUsageInPercents()},
        {QStringLiteral("cpuUsageByCurrentProcess"), sample.cpuUsageByCurrentProcessInPercents()},
        {QStringLiteral("cpuUsageByMainThread"), sample.cpuUsageByMainThreadInPercents()},
        {QStringLiteral("serverVersion"), response.corvanServerVersion()},
        {QStringLiteral("minProtocolVersion"), int(response.corvanServerMinProtocolVersion())},
        {QStringLiteral("maxProtocolVersion"), int(response.corvanServerMaxProtocolVersion())},
    };
}

} // namespace http_request_processor_impl

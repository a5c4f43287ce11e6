/*
 * Packs a list of intercom summaries into one flat argument list and unpacks it again. The request
 * id comes first, then five arguments per summary with no count, so the decoder reads groups of
 * five until the arguments run out. A single broken group discards the whole answer, including the
 * summaries already decoded.
 */
#include "client_server_protocol/UserIntercomSummariesResponse.h"

#include "MessageCodec.h"

#include <QStringList>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserIntercomSummariesResponse::UserIntercomSummariesResponse(qint32 requestId,
                                                             const QList<UserIntercomSummary> &userIntercomSummaries)
    : Response(NetworkMessageType::UserIntercomSummariesResponse, requestId, ResponseError())
    , m_userIntercomSummaries(userIntercomSummaries)
{
}

UserIntercomSummariesResponse UserIntercomSummariesResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    QList<UserIntercomSummary> summaries;
    // Two summaries make 1 + 2 * 5 = 11 arguments, read in two passes; a list with the id alone
    // gives a valid answer with no summaries. With 9 arguments the second pass finds just three of
    // its five, and the answer is refused below.
    while (in.hasNext()) {
        const auto userId = in.read<qint64>();
        const auto receiveAudioFrom = in.read<QList<qint64>>();
        const auto streamAudioTo = in.read<QList<qint64>>();
        const auto receiveCameraFrom = in.read<QList<qint64>>();
        const auto streamCameraTo = in.read<QList<qint64>>();
        // A summary is added only if the reads so far succeeded, so a partly read group never
        // enters the list.
        if (!in.hasError())
            summaries.append(UserIntercomSummary(userId, FlatSet<qint64>(receiveAudioFrom), FlatSet<qint64>(streamAudioTo),
                                                 FlatSet<qint64>(receiveCameraFrom), FlatSet<qint64>(streamCameraTo)));
    }
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserIntercomSummariesResponse();
    }
    return UserIntercomSummariesResponse(requestId, summaries);
}

ArgList UserIntercomSummariesResponse::toArgs() const
{
    ArgList args = messageArgs(requestId());
    for (const UserIntercomSummary &summary : m_userIntercomSummaries) {
        args.appendInt64(summary.userId());
        // The four lists share one type, so swapping two of them here or in fromArgs() would raise
        // no error but would change what their rooms mean.
        args.appendInt64List(summary.roomIdsToReceiveAudioFrom().list());
        args.appendInt64List(summary.roomIdsToStreamAudioTo().list());
        args.appendInt64List(summary.roomIdsToReceiveCameraFrom().list());
        args.appendInt64List(summary.roomIdsToStreamCameraTo().list());
    }
    return args;
}

QString UserIntercomSummariesResponse::toString() const
{
    QStringList summaries;
    for (const UserIntercomSummary &summary : m_userIntercomSummaries)
        summaries.append(summary.toString());
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userIntercomSummaries"),
                QLatin1Char('{') + summaries.join(QStringLiteral(", ")) + QLatin1Char('}'));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserIntercomSummariesResponse);

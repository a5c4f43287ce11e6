/*
 * Writes an argument list as text for logs, replacing the items at the given positions with a mask
 * that shows at most their type and length.
 */
#include "MessageCodec.h"

#include "DebugTextUtil.h"

#include <algorithm>

namespace client_server_protocol_impl {

namespace {

QString messageCodecMaskedItem(const ArgList &args, qint64 index)
{
    QString string;
    if (args.getString(index, &string))
        return QStringLiteral("String[") + DebugTextUtil::secret(string) + QLatin1Char(']');
    // Its length is enough: a copy of megabytes would hold the socket's thread.
    if (args.typeAt(index) == ArgType::ByteArray)
        return QStringLiteral("ByteArray[***(%1)]").arg(args.itemSizes().at(index).count);
    return QStringLiteral("***");
}

} // namespace

QString maskedArgsText(const ArgList &args, const QList<qint64> &secretIndexes)
{
    QList<qint64> secrets;
    for (qint64 index : secretIndexes) {
        // Positions outside the list are dropped, so a caller may name an optional argument that
        // is absent.
        if (index >= 0 && index < args.size())
            secrets.append(index);
    }
    std::sort(secrets.begin(), secrets.end());
    secrets.erase(std::unique(secrets.begin(), secrets.end()), secrets.end());

    QStringList items;
    qint64 next = 0;
    // Runs between secrets are printed as one piece. With 5 items and positions 3, 1, 1, 9, the
    // secrets become 1 and 3, giving item 0, mask, item 2, mask, item 4.
    for (qint64 secret : secrets) {
        if (secret > next)
            items.append(args.itemsText(next, secret));
        items.append(messageCodecMaskedItem(args, secret));
        next = secret + 1;
    }
    if (next < args.size())
        items.append(args.itemsText(next, args.size()));
    return QStringLiteral("ArgList[") + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace client_server_protocol_impl

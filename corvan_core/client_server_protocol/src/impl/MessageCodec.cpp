#include "MessageCodec.h"

#include "DebugTextUtil.h"

#include <algorithm>

namespace client_server_protocol_impl {

namespace {

// The items [begin, end) as ArgList::toString renders them, without the
// enclosing "ArgList[" and "]".
QString messageCodecItemsText(const ArgList &args, qint64 begin, qint64 end)
{
    ArgList part = args;
    while (part.size() > end)
        part.removeLast();
    for (qint64 i = 0; i < begin; ++i)
        part.removeAt(0);
    const QString text = part.toString();
    static const qsizetype prefixSize = QStringLiteral("ArgList[").size();
    return text.mid(prefixSize, text.size() - prefixSize - 1);
}

QString messageCodecMaskedItem(const ArgList &args, qint64 index)
{
    QString string;
    if (args.getString(index, &string))
        return QStringLiteral("String[") + DebugTextUtil::secret(string) + QLatin1Char(']');
    QByteArray bytes;
    if (args.getByteArray(index, &bytes))
        return QStringLiteral("ByteArray[") + DebugTextUtil::secret(bytes) + QLatin1Char(']');
    return QStringLiteral("***");
}

} // namespace

QString maskedArgsText(const ArgList &args, const QList<qint64> &secretIndexes)
{
    QList<qint64> secrets;
    for (qint64 index : secretIndexes) {
        if (index >= 0 && index < args.size())
            secrets.append(index);
    }
    std::sort(secrets.begin(), secrets.end());
    secrets.erase(std::unique(secrets.begin(), secrets.end()), secrets.end());

    QStringList items;
    qint64 next = 0;
    for (qint64 secret : secrets) {
        if (secret > next)
            items.append(messageCodecItemsText(args, next, secret));
        items.append(messageCodecMaskedItem(args, secret));
        next = secret + 1;
    }
    if (next < args.size())
        items.append(messageCodecItemsText(args, next, args.size()));
    return QStringLiteral("ArgList[") + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace client_server_protocol_impl

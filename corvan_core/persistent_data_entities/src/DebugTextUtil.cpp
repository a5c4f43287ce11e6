/*
 * Formats secrets and string lists for debug texts.
 */
#include "DebugTextUtil.h"

namespace {

QString maskedLength(qsizetype length)
{
    return QStringLiteral("***(") + QString::number(length) + QLatin1Char(')');
}

} // namespace

QString DebugTextUtil::secret(const QString &value)
{
    return maskedLength(value.size());
}

QString DebugTextUtil::secret(const QByteArray &value)
{
    // Counts bytes, while the QString form counts UTF-16 units, so the same non-ASCII secret can
    // show two different lengths.
    return maskedLength(value.size());
}

QString DebugTextUtil::stringList(const QStringList &value)
{
    return QLatin1Char('{') + value.join(QStringLiteral(", ")) + QLatin1Char('}');
}

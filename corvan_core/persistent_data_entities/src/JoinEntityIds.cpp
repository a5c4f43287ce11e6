/*
 * Writes the ids in list order, with a comma before each one but the first.
 */
#include "JoinEntityIds.h"

QString joinEntityIds(const QList<qint64> &ids, int base)
{
    QString text;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(ids.at(i), base);
    }
    return text;
}

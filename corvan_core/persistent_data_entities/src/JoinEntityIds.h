#pragma once

#include <QList>
#include <QString>

// The ids written in the given base and joined by "," without blanks, as the
// id list of an SQL IN clause; an empty list gives an empty text. The base
// is one of QString::number's, 2 to 36.
QString joinEntityIds(const QList<qint64> &ids, int base);

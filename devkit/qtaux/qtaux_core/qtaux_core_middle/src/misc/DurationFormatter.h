#pragma once

#include <QString>

class DurationFormatter
{
public:
    // "1d:1h:1m:1s:1z" from the largest non-zero unit down; 0 gives the empty text.
    static QString format(qint64 milliseconds);
};

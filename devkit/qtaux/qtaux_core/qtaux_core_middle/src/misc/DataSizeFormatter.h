#pragma once

#include <QString>

class DataSizeFormatter
{
public:
    // Three significant digits at most in units of 1024: 0B, 999B, 0.97KB, 1.49KB, 12.5KB, 976KB.
    static QString format(qint64 dataSize);
    // 0 "B" .. 6 "EB"
    static QString unitName(int unitIndex);
};

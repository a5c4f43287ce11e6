#pragma once

#include <QString>

class PercentageFormatter
{
public:
    // part / total as a percentage with two decimals, e.g. "33.33%"; "00.00%" for total 0.
    static QString format(double part, double total);
};

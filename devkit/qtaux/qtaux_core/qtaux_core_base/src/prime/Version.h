#pragma once

#include <QString>

// A four-number version; the null version prints as 0.0.0.0.
class Version
{
public:
    Version() = default;
    Version(int major, int minor, int patch, int build);

    // One to four dot-separated decimal numbers, missing ones count as 0;
    // anything else is logged and gives the null version.
    static Version fromString(const QString &text);

    // "major.minor.patch"
    QString toShortString() const;
    // "major.minor.patch.build"
    QString toString() const;

    bool m_isNull = true;
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    int m_build = 0;
};

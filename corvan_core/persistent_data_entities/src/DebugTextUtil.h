#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Value texts for ToStringBuilder pairs that its own typed adders lack.
class DebugTextUtil
{
public:
    // A secret (password, hash, token, key) as "***(" + its length + ")",
    // so a debug text or log line never shows it.
    static QString secret(const QString &value);
    static QString secret(const QByteArray &value);
    // "{" + the items joined by ", " + "}".
    static QString stringList(const QStringList &value);
};

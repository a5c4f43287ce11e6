#pragma once

#include <QString>
#include <QStringList>

class StringUtil
{
public:
    // "ns::Class::method" -> "ns::Class"
    static QString fullClassNameFromFullMethodName(const QString &fullMethodName);
    // "ns::Class::method" -> "Class"
    static QString shortClassNameFromFullMethodName(const QString &fullMethodName);
    // Splits at CR LF, CR and LF, keeping empty lines.
    static QStringList splitLines(const QString &text);
    // A text as a log line shows it: a longer one than shownUnits UTF-16
    // units by its start and "...(N units)", so a line never grows with
    // what a peer sent.
    static QString shortened(const QString &text, qsizetype shownUnits);
    // The text's first units up to the length, never half a surrogate pair.
    static QString head(const QString &text, qsizetype length);
};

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
};

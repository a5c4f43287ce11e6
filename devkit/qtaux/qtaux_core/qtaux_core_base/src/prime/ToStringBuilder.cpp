/*
 * Collects name and value texts in one flat list, names at even indexes and values at odd ones,
 * and joins them into one line on request. The typed adders only turn their value into text; they
 * and the constructor store it through add, which keeps the pairing intact. Pairs print in the
 * order they were added, so an m_isNull pair counts only when it is the very first, which a
 * non-empty base text prevents.
 */
#include "ToStringBuilder.h"

ToStringBuilder::ToStringBuilder(const QString &className, const QString &baseText)
    : m_className(className)
{
    if (baseText.isEmpty())
        return;
    // The base class's own "Name[...]" frame is dropped; its pairs become our first item.
    const qsizetype open = baseText.indexOf(QLatin1Char('['));
    // "Base[a=1]" has its bracket at 4 and a size of 9, so mid(5, 3) yields "a=1".
    if (open > 0 && baseText.endsWith(QLatin1Char(']')))
        add(QString(), baseText.mid(open + 1, baseText.size() - open - 2));
    else
        add(QString(), baseText);
}

void ToStringBuilder::add(const QString &name, const QString &value)
{
    // A name written as an expression, such as "m_size.toString()", shows as "m_size".
    static const QString suffix = QStringLiteral(".toString()");
    m_items.append(name.endsWith(suffix) ? name.left(name.size() - suffix.size()) : name);
    m_items.append(value);
}

void ToStringBuilder::addBool(const QString &name, bool value)
{
    add(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void ToStringBuilder::addHex(const QString &name, const QByteArray &value)
{
    // Debug texts go into log lines: a long value shows its start and length.
    constexpr qsizetype shownBytes = 32;
    // 32 bytes still print in full as 64 digits; 33 bytes print 64 digits and "...(33 bytes)".
    if (value.size() <= shownBytes)
        add(name, QString::fromLatin1(value.toHex()));
    else
        add(name, QString::fromLatin1(value.left(shownBytes).toHex()) + QStringLiteral("...(%1 bytes)").arg(value.size()));
}

void ToStringBuilder::addSize(const QString &name, const QSize &value)
{
    add(name, QStringLiteral("QSize[%1x%2]").arg(value.width()).arg(value.height()));
}

void ToStringBuilder::addText(const QString &name, const char *value)
{
    add(name, QString::fromUtf8(value));
}

void ToStringBuilder::addInt64List(const QString &name, const QList<qint64> &value)
{
    QString text = QStringLiteral("{");
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(value.at(i));
    }
    text += QLatin1Char('}');
    add(name, text);
}

QString ToStringBuilder::toString() const
{
    qsizetype first = 0;
    if (m_items.size() >= 2 && m_items.at(0) == QLatin1String("m_isNull")) {
        if (m_items.at(1) == QLatin1String("true"))
            return m_className + QStringLiteral("[Null]");
        first = 2;
    }
    QString body;
    for (qsizetype i = first; i + 1 < m_items.size(); i += 2) {
        if (!body.isEmpty())
            body += QStringLiteral(", ");
        // The base text has no name and prints without "=".
        if (!m_items.at(i).isEmpty())
            body += m_items.at(i) + QLatin1Char('=');
        body += m_items.at(i + 1);
    }
    return m_className + QLatin1Char('[') + body + QLatin1Char(']');
}

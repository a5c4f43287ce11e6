#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Builds the one-line debug text "Class[name=value, ...]" of a value;
// a first pair m_isNull=true renders as "Class[Null]".
class ToStringBuilder
{
public:
    explicit ToStringBuilder(const QString &className, const QString &baseText = QString());

    void add(const QString &name, const QString &value);
    void addBool(const QString &name, bool value);
    void addHex(const QString &name, const QByteArray &value);
    void addSize(const QString &name, const QSize &value);
    void addText(const QString &name, const char *value);
    void addInt64List(const QString &name, const QList<qint64> &value);

    QString toString() const;

private:
    QString m_className;
    QStringList m_items;
};

#pragma once

#include <QString>

#include <stdexcept>

// Thrown by the data layer; "where" is by convention "Class::method:line" of the throw.
class DataLayerException : public std::runtime_error
{
public:
    DataLayerException(const QString &where, const QString &what);

    QString where() const { return m_where; }
    // "DataLayerException at <where> - <what>"
    QString toString() const;

private:
    QString m_where;
};

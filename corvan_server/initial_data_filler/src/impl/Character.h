#pragma once

#include <QByteArray>
#include <QString>

namespace initial_data_filler_impl {

// A person of the test data, made from a picture file whose name gives
// its name and display name.
class Character
{
public:
    Character() = default;
    Character(const QString &name, const QString &displayName, const QString &picturePath);

    bool isNull() const { return m_isNull; }
    const QString &name() const { return m_name; }
    const QString &displayName() const { return m_displayName; }
    const QString &picturePath() const { return m_picturePath; }
    // Empty when the file cannot be read.
    QByteArray picture() const;

private:
    bool m_isNull = true;
    QString m_name;
    QString m_displayName;
    QString m_picturePath;
};

} // namespace initial_data_filler_impl

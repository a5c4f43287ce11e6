#pragma once

#include <QByteArray>
#include <QString>

// The properties column of a user picture; it has no content yet, so every
// value is the same and its byte form is empty.
class UserPictureProperties
{
public:
    UserPictureProperties() = default;

    QByteArray toByteArray() const;
    // Ignores the bytes.
    static UserPictureProperties fromByteArray(const QByteArray &bytes);

    QString toString() const;
};

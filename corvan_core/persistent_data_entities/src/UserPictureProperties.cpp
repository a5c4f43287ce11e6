#include "UserPictureProperties.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QByteArray UserPictureProperties::toByteArray() const
{
    return QByteArray();
}

UserPictureProperties UserPictureProperties::fromByteArray(const QByteArray &)
{
    return UserPictureProperties();
}

QString UserPictureProperties::toString() const
{
    return ToStringBuilder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserPictureProperties::toString")))
        .toString();
}

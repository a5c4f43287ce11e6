/*
 * Packs an attachment's extra facts into a map of numbered values and reads them back, with a
 * default for a fact that the map lacks.
 */
#include "AttachmentProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace {

// These numbers are the keys inside the serialized bytes; after a change, bytes written earlier
// would no longer yield their value under the new key.
enum AttachmentPropertiesKey : qint16 {
    HasThumbnail = 1,
};

} // namespace

AttachmentProperties::AttachmentProperties(bool hasThumbnail)
    : m_hasThumbnail(hasThumbnail)
{
}

AttachmentProperties AttachmentProperties::fromByteArray(const QByteArray &bytes)
{
    AttachmentProperties result;
    ArgMap map;
    // Nothing has been copied from map yet, so result still holds the defaults.
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    result.m_hasThumbnail = map.getBool(HasThumbnail, false);
    return result;
}

QByteArray AttachmentProperties::toByteArray() const
{
    ArgMap map;
    map.setBool(HasThumbnail, m_hasThumbnail);
    return map.toByteArray();
}

QString AttachmentProperties::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentProperties::toString")));
    builder.addBool(QStringLiteral("m_hasThumbnail"), m_hasThumbnail);
    return builder.toString();
}

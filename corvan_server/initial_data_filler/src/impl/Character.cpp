/*
 * Keeps the path of the picture, not its bytes: each call of picture() reads the file again.
 */
#include "Character.h"

#include "FileUtil.h"

namespace initial_data_filler_impl {

Character::Character(const QString &name, const QString &displayName, const QString &picturePath)
    : m_isNull(false)
    , m_name(name)
    , m_displayName(displayName)
    , m_picturePath(picturePath)
{
}

QByteArray Character::picture() const
{
    QByteArray bytes;
    FileUtil::readAll(m_picturePath, &bytes);
    return bytes;
}

} // namespace initial_data_filler_impl

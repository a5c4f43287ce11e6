/*
 * Prefixes a bare file name with the resource directory and reads it; a failure is logged, not
 * returned.
 */
#include "Resources.h"

#include "FileUtil.h"

#include <QDebug>

namespace qtaux_network_impl {

void Resources::load(const QString &name, QByteArray *data)
{
    const QString path = ":/qtaux_network_impl/" + name;
    if (!FileUtil::readAll(path, data))
        qCritical() << "Cannot read file:" << path << ", SSL may not work properly.";
}

} // namespace qtaux_network_impl

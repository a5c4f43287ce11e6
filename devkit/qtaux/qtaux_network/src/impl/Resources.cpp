#include "Resources.h"

#include <QDebug>
#include <QFile>

namespace qtaux_network_impl {

void Resources::load(const QString &name, QByteArray *data)
{
    const QString path = ":/qtaux_network_impl/" + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot read file:" << path << ", SSL may not work properly.";
        return;
    }
    *data = file.readAll();
}

} // namespace qtaux_network_impl

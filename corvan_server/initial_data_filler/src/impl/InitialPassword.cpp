#include "InitialPassword.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <cstdio>

namespace initial_data_filler_impl {

QString InitialPassword::generate()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString password;
    for (int i = 0; i < 16; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

void InitialPassword::printForAdministrator(const QString &userName, const QString &password)
{
    const QByteArray line = QStringLiteral("Initial password of the administrator account %1: %2\n")
                                .arg(userName, password)
                                .toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace initial_data_filler_impl

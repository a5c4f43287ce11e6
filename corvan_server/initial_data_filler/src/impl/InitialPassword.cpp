#include "InitialPassword.h"

#include <QByteArray>
#include <QDebug>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    if (std::fwrite(line.constData(), 1, size_t(line.size()), stdout) == size_t(line.size())
        && std::fflush(stdout) == 0)
        return;
    // An account whose password nobody saw would lock the operator out. The
    // process ends before this turn commits the account, so the next start
    // makes it anew. Without exit()'s teardown of the statics, which the
    // server's threads may still be using; the log is written unbuffered.
    qCritical().noquote() << "Cannot write the initial password of the administrator account" << userName
                          << "to standard output:" << QString::fromLocal8Bit(std::strerror(errno));
    std::_Exit(EXIT_FAILURE);
}

} // namespace initial_data_filler_impl

/*
 * Hands out SmtpClientImpl behind the abstract interface and registers SmtpClientError, so that
 * queued connections can carry it by name.
 */
#include "SmtpClient.h"

#include "SmtpClientImpl.h"

SmtpClient::SmtpClient(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<SmtpClientError>("SmtpClientError");
}

SmtpClient *SmtpClient::create(const SmtpClientConfig &config, const QString &backupPath, QObject *parent)
{
    return new email_kit_impl::SmtpClientImpl(config, backupPath, parent);
}

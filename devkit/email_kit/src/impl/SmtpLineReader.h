#pragma once

#include "SmtpLine.h"

#include <QByteArray>
#include <QObject>

class QIODevice;

namespace email_kit_impl {

// Cuts what the server sends into reply lines; lines of another layout are
// dropped.
class SmtpLineReader : public QObject
{
    Q_OBJECT

public:
    // A server sends lines of at most 512 bytes; more bytes without a line
    // end are dropped, so a peer cannot fill the memory.
    static constexpr qint64 MaxPendingBytes = 65536;

    SmtpLineReader(QIODevice *device, QObject *parent);

    // The reply line of one received line, CR LF included; invalid when the
    // line does not follow the layout.
    static SmtpLine parse(const QByteArray &line);

signals:
    void ready(const email_kit_impl::SmtpLine &line);

private slots:
    void onDeviceReadyRead();

private:
    QIODevice *m_device;
};

} // namespace email_kit_impl

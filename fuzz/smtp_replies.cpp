// links: email_kit
// Feeds arbitrary server bytes to the SMTP reply reader, whole and in two
// pieces, and checks that both cut the same lines, each with a code a
// reply can have.
#include "FuzzSupport.h"
#include "SmtpLineReader.h"

#include <QBuffer>

namespace {

QStringList readSmtpReplies(const QByteArray &first, const QByteArray &second)
{
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    email_kit_impl::SmtpLineReader reader(&device, nullptr);
    QStringList lines;
    QObject::connect(&reader, &email_kit_impl::SmtpLineReader::ready, [&](const email_kit_impl::SmtpLine &line) {
        check(line.m_isValid && line.m_code >= 200 && line.m_code <= 599);
        lines.append(QString::number(line.m_code) + (line.m_isLast ? QLatin1Char(' ') : QLatin1Char('-'))
                     + line.m_keyword + QLatin1Char('|') + line.m_parameters);
    });
    for (const QByteArray &piece : {first, second}) {
        const qint64 position = device.pos();
        device.seek(device.size());
        device.write(piece);
        device.seek(position);
        emit device.readyRead();
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype cut = size > 0 ? qsizetype(data[0]) % (input.size() + 1) : 0;
    // Beyond the pending limit a cut decides which bytes are dropped.
    if (input.size() > email_kit_impl::SmtpLineReader::MaxPendingBytes)
        return 0;
    check(readSmtpReplies(input, QByteArray()) == readSmtpReplies(input.left(cut), input.mid(cut)));
    return 0;
}

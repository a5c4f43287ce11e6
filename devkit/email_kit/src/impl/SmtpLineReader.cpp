/*
 * Turns the bytes arriving on a device into parsed reply lines and emits each valid one through
 * ready. The readyRead handler reads line by line, so a reply split over several network packets
 * is parsed once its line end is there.
 */
#include "SmtpLineReader.h"

#include <QDebug>
#include <QIODevice>

namespace email_kit_impl {

SmtpLineReader::SmtpLineReader(QIODevice *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
{
    connect(m_device, &QIODevice::readyRead, this, &SmtpLineReader::onDeviceReadyRead);
}

SmtpLine SmtpLineReader::parse(const QByteArray &received)
{
    // "250-AUTH PLAIN LOGIN" becomes code 250, keyword "AUTH", parameters "PLAIN LOGIN", with
    // m_isLast false.
    const QByteArray line = received.chopped(qMin<qsizetype>(2, received.size()));
    if (line.size() < 3)
        return {};
    bool isNumber = false;
    const int code = line.left(3).toInt(&isNumber, 10);
    if (!isNumber || code < 200 || code > 599)
        return {};
    SmtpLine result;
    result.m_isValid = true;
    result.m_code = code;
    // A bare code such as "250" has no separator to look at, so it counts as the last line of its
    // reply.
    if (line.size() == 3) {
        result.m_isLast = true;
        return result;
    }
    const QByteArray text = line.mid(4);
    qsizetype end = 0;
    while (end < text.size() && !QChar::isSpace(uchar(text.at(end))))
        ++end;
    result.m_keyword = QString::fromLatin1(text.left(end));
    if (end < text.size())
        result.m_parameters = QString::fromLatin1(text.mid(end + 1));
    const char separator = line.at(3);
    if (separator == ' ')
        result.m_isLast = true;
    else if (separator != '-' || result.m_keyword.isEmpty())
        return {};
    return result;
}

void SmtpLineReader::onDeviceReadyRead()
{
    while (m_device->canReadLine()) {
        const SmtpLine line = parse(m_device->readLine());
        if (line.m_isValid)
            emit ready(line);
    }
    // Runs after the loop, so what is counted here is an unfinished line.
    if (m_device->bytesAvailable() > MaxPendingBytes) {
        qWarning() << "SMTP reply line too long, dropped bytes:" << m_device->bytesAvailable();
        m_device->skip(m_device->bytesAvailable());
    }
}

} // namespace email_kit_impl

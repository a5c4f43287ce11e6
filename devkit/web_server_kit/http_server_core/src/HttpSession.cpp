#include "HttpSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>

namespace {

const int metaTypeId = qRegisterMetaType<HttpSession *>();

QString newSessionId()
{
    QByteArray bytes(20, Qt::Uninitialized);
    // The id guards the session, so it comes from the secure source.
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::system()->generate() & 0xff);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

HttpSession::HttpSession(QObject *parent)
    : QObject(parent), m_id(newSessionId()), m_lastAccessTime(QDateTime::currentMSecsSinceEpoch())
{
    Q_UNUSED(metaTypeId);
}

HttpSession::~HttpSession()
{
    emit isAboutToBeDestroyed(this);
}

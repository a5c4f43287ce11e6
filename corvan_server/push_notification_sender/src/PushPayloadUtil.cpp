/*
 * Serialises the object to JSON, encrypts it and turns the resulting bytes into text a payload can
 * carry.
 */
#include "PushPayloadUtil.h"

#include "AesCrypt.h"

#include <QJsonDocument>

QString PushPayloadUtil::encrypt(const QJsonObject &object, const QByteArray &key)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(AesCrypt::create().encrypt(text, key).toBase64());
}

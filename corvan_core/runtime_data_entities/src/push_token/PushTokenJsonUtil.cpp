/*
 * Turns the service's JSON into a PushTokenServerReply. fromJson parses the text, reads each token
 * object through pushTokenFromJson and then the error, so a reply can carry both tokens and an
 * error. Qt's JSON getters give an empty value for a missing or mistyped member, which lets the
 * code descend without a check at each level.
 */
#include "PushTokenJsonUtil.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// A number, or a string of decimal digits; anything else reads as 0.
qint64 pushTokenJsonInt64(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? number : 0;
    }
    return value.toInteger();
}

PushToken pushTokenFromJson(const QJsonObject &object)
{
    // An absent, mistyped or empty token object becomes the null token; one with any member gives
    // a non-null token, even without access_token.
    if (object.isEmpty())
        return PushToken();
    const qint64 seconds = pushTokenJsonInt64(object.value(QLatin1String("expiration_time")));
    // Seconds past what milliseconds can hold give an invalid time, which
    // counts as expired.
    const QDateTime expirationTime = seconds > std::numeric_limits<qint64>::max() / 1000 ||
                                             seconds < std::numeric_limits<qint64>::min() / 1000
                                         ? QDateTime()
                                         : QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return PushToken(object.value(QLatin1String("access_token")).toString().toUtf8(), expirationTime);
}

} // namespace

bool PushTokenJsonUtil::fromJson(const QByteArray &json, PushTokenServerReply *reply)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical() << "Invalid json" << error.errorString();
        return false;
    }
    // A top-level array gives an empty root here, so the call still succeeds, with null tokens.
    const QJsonObject root = document.object();
    const QJsonObject tokens = root.value(QLatin1String("tokens")).toObject();
    reply->setTokens(PushTokens(pushTokenFromJson(tokens.value(QLatin1String("apns")).toObject()),
                                pushTokenFromJson(tokens.value(QLatin1String("fcm")).toObject())));
    const QJsonObject serverError = root.value(QLatin1String("server_error")).toObject();
    if (!serverError.isEmpty()) {
        const PushTokenServerError code =
            PushTokenServerError::fromInt(serverError.value(QLatin1String("code")).toInteger());
        // A missing code reads as 0, which is None, so the reply keeps its default error.
        if (code != PushTokenServerError::None)
            reply->setServerError(code, serverError.value(QLatin1String("details")).toString());
    }
    return true;
}

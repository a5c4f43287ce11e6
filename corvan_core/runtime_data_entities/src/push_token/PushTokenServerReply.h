#pragma once

#include "PushTokenServerError.h"
#include "PushTokens.h"

#include <QString>

// What the push-token service answered: the tokens it handed out and the
// failure it reported, if any.
class PushTokenServerReply
{
public:
    PushTokenServerReply() = default;

    const PushTokens &tokens() const { return m_tokens; }
    PushTokenServerError serverError() const { return m_serverError; }
    const QString &serverErrorDetails() const { return m_serverErrorDetails; }

    void setTokens(const PushTokens &tokens) { m_tokens = tokens; }
    void setServerError(PushTokenServerError serverError, const QString &details)
    {
        m_serverError = serverError;
        m_serverErrorDetails = details;
    }

private:
    PushTokens m_tokens;
    PushTokenServerError m_serverError = PushTokenServerError::None;
    QString m_serverErrorDetails;
};

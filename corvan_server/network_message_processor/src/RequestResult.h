#pragma once

#include "client_server_protocol/Response.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// What a request run without a connection gives: its response, or none
// and why.
struct RequestResult
{
    QSharedPointer<client_server_protocol::Response> response;
    QString errorText;
};

Q_DECLARE_METATYPE(RequestResult)

/*
 * Converts a login between its fields and a flat argument list. toArgs writes six items in a fixed
 * order and fromArgs reads them back by position, so the two have to change together. A list that
 * fails to read is logged with the password masked and gives a default-constructed request.
 */
#include "client_server_protocol/LoginRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Position of the password in the list: request id 0, user name 1, password 2. If the order of the
// items changes, this has to follow, or the log line masks the wrong one.
constexpr qint64 LoginRequestPasswordIndex = 2;

} // namespace

LoginRequest::LoginRequest(qint32 requestId, const QString &userName, const QString &password, ClientType clientType,
                           const QString &clientDeviceToken, bool isClientSignedByProductionCertificate)
    : Request(NetworkMessageType::LoginRequest, requestId)
    , m_userName(userName)
    , m_password(password)
    , m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
{
}

LoginRequest LoginRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userName = in.read<QString>();
    const auto password = in.read<QString>();
    ClientType clientType = ClientType::Unknown;
    QString clientDeviceToken;
    // The count is tested first, so a shorter list keeps the defaults above. With 4 items neither
    // field is read; with 5 both are, and the flag below becomes true.
    if (args.size() >= 5) {
        clientType = in.read<ClientType>();
        clientDeviceToken = in.read<QString>();
    }
    const auto isClientSignedByProductionCertificate = args.size() >= 6 ? in.read<bool>() : true;
    if (in.hasError()) {
        qCritical() << "Wrong args:" << maskedArgsText(args, {LoginRequestPasswordIndex});
        return LoginRequest();
    }
    return LoginRequest(requestId, userName, password, clientType, clientDeviceToken,
                        isClientSignedByProductionCertificate);
}

ArgList LoginRequest::toArgs() const
{
    return messageArgs(requestId(), m_userName, m_password, m_clientType, m_clientDeviceToken,
                       m_isClientSignedByProductionCertificate);
}

QString LoginRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userName"), m_userName);
    builder.add(QStringLiteral("m_clientType.name()"), m_clientType.name());
    builder.add(QStringLiteral("m_clientDeviceToken"), m_clientDeviceToken);
    builder.addBool(QStringLiteral("m_isClientSignedByProductionCertificate"), m_isClientSignedByProductionCertificate);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(LoginRequest);

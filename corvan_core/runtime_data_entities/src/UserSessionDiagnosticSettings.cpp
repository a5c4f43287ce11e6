/*
 * Packs three echo flags into a byte blob and reads them back. Both directions go by position
 * alone, so the read order in fromByteArray must match the append order in toByteArray. The null
 * state is not written: a null value comes back as a non-null one with three false flags, and the
 * two compare unequal.
 */
#include "UserSessionDiagnosticSettings.h"

#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

UserSessionDiagnosticSettings::UserSessionDiagnosticSettings(bool isVoiceEchoEnabled, bool isScreenSharingEchoEnabled,
                                                             bool isVideoEchoEnabled)
    : m_isNull(false)
    , m_isVoiceEchoEnabled(isVoiceEchoEnabled)
    , m_isScreenSharingEchoEnabled(isScreenSharingEchoEnabled)
    , m_isVideoEchoEnabled(isVideoEchoEnabled)
{
}

UserSessionDiagnosticSettings UserSessionDiagnosticSettings::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    const bool isVoiceEchoEnabled = reader.readBool();
    const bool isScreenSharingEchoEnabled = reader.readBool();
    // Older clients send only the first two flags.
    const bool isVideoEchoEnabled = reader.hasNext() ? reader.readBool() : false;
    // Checked once after all reads, so a failure in any of them discards the flags already read
    // instead of returning a half-filled value.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return UserSessionDiagnosticSettings();
    }
    return UserSessionDiagnosticSettings(isVoiceEchoEnabled, isScreenSharingEchoEnabled, isVideoEchoEnabled);
}

QByteArray UserSessionDiagnosticSettings::toByteArray() const
{
    ArgList args;
    args.appendBool(m_isVoiceEchoEnabled);
    args.appendBool(m_isScreenSharingEchoEnabled);
    // Stays last, because the reader treats just this flag as optional.
    args.appendBool(m_isVideoEchoEnabled);
    return args.bytes();
}

QString UserSessionDiagnosticSettings::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserSessionDiagnosticSettings::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.addBool(QStringLiteral("m_isVoiceEchoEnabled"), m_isVoiceEchoEnabled);
    builder.addBool(QStringLiteral("m_isScreenSharingEchoEnabled"), m_isScreenSharingEchoEnabled);
    builder.addBool(QStringLiteral("m_isVideoEchoEnabled"), m_isVideoEchoEnabled);
    return builder.toString();
}

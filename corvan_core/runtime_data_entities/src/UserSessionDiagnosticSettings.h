#pragma once

#include <QByteArray>
#include <QString>

// A session's echo switches for call diagnostics. The null value is written
// like any other (three false flags).
class UserSessionDiagnosticSettings
{
public:
    UserSessionDiagnosticSettings() = default;
    UserSessionDiagnosticSettings(bool isVoiceEchoEnabled, bool isScreenSharingEchoEnabled, bool isVideoEchoEnabled);

    // The third flag is optional (false when absent). An unreadable blob,
    // an empty one included, is logged once and gives the null value.
    static UserSessionDiagnosticSettings fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    bool isScreenSharingEchoEnabled() const { return m_isScreenSharingEchoEnabled; }
    bool isVideoEchoEnabled() const { return m_isVideoEchoEnabled; }

    QString toString() const;

    // Every member counts, m_isNull included.
    friend bool operator==(const UserSessionDiagnosticSettings &, const UserSessionDiagnosticSettings &) = default;

private:
    bool m_isNull = true;
    bool m_isVoiceEchoEnabled = false;
    bool m_isScreenSharingEchoEnabled = false;
    bool m_isVideoEchoEnabled = false;
};

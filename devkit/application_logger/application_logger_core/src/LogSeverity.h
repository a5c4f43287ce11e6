#pragma once

#include <QString>

// Severity of a log message; a lower value is more severe.
class LogSeverity
{
public:
    enum Value { Fatal = 0, Critical = 1, Warning = 2, Info = 3, Debug = 4 };

    constexpr LogSeverity() = default;
    constexpr LogSeverity(Value value) : m_value(value) {}
    // Stores the value as it is, also one outside the list.
    explicit constexpr LogSeverity(int value) : m_value(value) {}

    constexpr int value() const { return m_value; }
    QString name() const;

    friend constexpr bool operator==(LogSeverity a, LogSeverity b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(LogSeverity a, LogSeverity b) { return a.m_value != b.m_value; }

private:
    int m_value = Critical;
};

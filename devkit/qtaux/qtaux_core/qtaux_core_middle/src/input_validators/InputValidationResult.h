#pragma once

#include <QString>

// Outcome of one input check: whether the input is acceptable, the text to
// use (possibly normalised), what to tell the person typing and a display
// colour "#rrggbb".
class InputValidationResult
{
public:
    InputValidationResult(bool isValid, const QString &text, const QString &message, const QString &color);

    bool isValid() const { return m_isValid; }
    const QString &text() const { return m_text; }
    const QString &message() const { return m_message; }
    const QString &color() const { return m_color; }

private:
    bool m_isValid;
    QString m_text;
    QString m_message;
    QString m_color;
};

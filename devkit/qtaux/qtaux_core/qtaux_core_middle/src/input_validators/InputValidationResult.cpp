/*
 * Stores the four parts of an outcome exactly as given, without checking that they agree.
 */
#include "InputValidationResult.h"

InputValidationResult::InputValidationResult(bool isValid, const QString &text, const QString &message,
                                             const QString &color)
    : m_isValid(isValid)
    , m_text(text)
    , m_message(message)
    , m_color(color)
{
}

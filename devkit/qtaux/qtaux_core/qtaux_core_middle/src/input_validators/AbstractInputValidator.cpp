/*
 * Checks a text against two length bounds and words the rejection or the general hint in the
 * current language. The user name and password validators run this check first and return its
 * result unchanged when it fails.
 */
#include "AbstractInputValidator.h"

#include "InputValidatorTexts.h"
#include "LocalizedText.h"

using input_validators_impl::InputValidatorTexts;

namespace {
// Every base result is red, an accepted one too: only the strength meter
// gives a colour that means more.
const QString baseColor = QStringLiteral("#ff0000");
}

AbstractInputValidator::AbstractInputValidator(int minLength, int maxLength, QObject *parent)
    : QObject(parent)
    , m_minLength(minLength)
    , m_maxLength(maxLength)
{
}

AbstractInputValidator::~AbstractInputValidator() = default;

InputValidationResult AbstractInputValidator::validate(const QString &text) const
{
    // Both bounds are inclusive: with 1 and 128, lengths 1 and 128 pass, while 0 and 129 are
    // rejected.
    if (text.size() < m_minLength)
        return {false, text, localizedText(InputValidatorTexts::tooShort()).arg(m_minLength), baseColor};
    if (text.size() > m_maxLength)
        return {false, text, localizedText(InputValidatorTexts::tooLong()).arg(m_maxLength), baseColor};
    return {true, text, QString(), baseColor};
}

QString AbstractInputValidator::hintText() const
{
    return localizedText(InputValidatorTexts::baseHint()).arg(QString::number(m_minLength), QString::number(m_maxLength));
}

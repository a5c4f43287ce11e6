/*
 * Checks a password in stages: length through the base class, then the character range, then an
 * estimated strength that shapes only the message and colour. Policy 0 stops after the length
 * check, and a failed stage returns at once, so strength is estimated only for passwords already
 * accepted.
 */
#include "PasswordInputValidator.h"

#include "InputValidatorTexts.h"
#include "LocalizedText.h"
#include "PasswordStrength.h"

using input_validators_impl::InputValidatorTexts;

PasswordInputValidator::PasswordInputValidator(int policy, QObject *parent)
    : AbstractInputValidator(1, 128, parent)
    , m_policy(policy)
{
}

InputValidationResult PasswordInputValidator::validate(const QString &text) const
{
    const InputValidationResult lengthResult = AbstractInputValidator::validate(text);
    if (m_policy == 0 || !lengthResult.isValid())
        return lengthResult;

    // The space, 0x20, lies just outside the range. Past this check each unit belongs to one of
    // PasswordStrength's four classes, so the pool there cannot be 0.
    const bool badCharacter = std::any_of(text.cbegin(), text.cend(), [](QChar unit) {
        return unit.unicode() < 0x21 || unit.unicode() > 0x7E;
    });
    if (badCharacter)
        return {false, text, localizedText(InputValidatorTexts::passwordBadCharacter()), QStringLiteral("#ff0000")};

    const PasswordStrength strength = PasswordStrength::fromPassword(text);
    const QString message = localizedText(InputValidatorTexts::strengthCaption()) + QStringLiteral(": ")
        + strength.localizedName();
    return {true, text, message, strength.color()};
}

QString PasswordInputValidator::hintText() const
{
    return localizedText(InputValidatorTexts::passwordHint()).arg(minLength()).arg(maxLength());
}

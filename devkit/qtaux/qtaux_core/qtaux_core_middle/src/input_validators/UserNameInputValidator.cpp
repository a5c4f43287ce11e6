/*
 * Checks the length of the raw text, then filters and lower-cases it in one pass. Because length
 * is judged before filtering, a name made up only of unsuitable characters passes the first check
 * and comes back empty and invalid.
 */
#include "UserNameInputValidator.h"

#include "InputValidatorTexts.h"
#include "LocalizedText.h"

using input_validators_impl::InputValidatorTexts;

UserNameInputValidator::UserNameInputValidator(QObject *parent)
    : AbstractInputValidator(1, 128, parent)
{
}

InputValidationResult UserNameInputValidator::validate(const QString &text) const
{
    const InputValidationResult lengthResult = AbstractInputValidator::validate(text);
    // This result carries the text as typed, neither filtered nor in lower case.
    if (!lengthResult.isValid())
        return lengthResult;

    QString normalized;
    normalized.reserve(text.size());
    bool dropped = false;
    for (const QChar unit : text) {
        // "Bob 1" becomes "bob1": the space is dropped, so the result is invalid but still offers
        // the cleaned name.
        if (unit.unicode() >= 0x21 && unit.unicode() <= 0x7E)
            normalized.append(unit.toLower());
        else
            dropped = true;
    }
    const QString message = dropped ? localizedText(InputValidatorTexts::userNameBadCharacter()) : QString();
    return {!dropped, normalized, message, QStringLiteral("#ff0000")};
}

QString UserNameInputValidator::hintText() const
{
    return localizedText(InputValidatorTexts::userNameHint()).arg(minLength()).arg(maxLength());
}

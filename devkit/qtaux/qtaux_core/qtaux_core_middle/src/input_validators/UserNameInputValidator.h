#pragma once

#include "AbstractInputValidator.h"

// A user name: 1 to 128 units, printable ASCII only. The text it passes on
// is the name in lower case with every other unit removed, also when the
// input is rejected for such a unit.
class UserNameInputValidator : public AbstractInputValidator
{
public:
    explicit UserNameInputValidator(QObject *parent = nullptr);

    InputValidationResult validate(const QString &text) const override;
    QString hintText() const override;
};

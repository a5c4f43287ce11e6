#pragma once

#include "AbstractInputValidator.h"

// A password: 1 to 128 units. With a policy other than 0 it must also be
// printable ASCII, and an accepted password carries its estimated strength
// as message and colour; the strength never rejects it.
class PasswordInputValidator : public AbstractInputValidator
{
public:
    explicit PasswordInputValidator(int policy, QObject *parent = nullptr);

    InputValidationResult validate(const QString &text) const override;
    QString hintText() const override;

    int policy() const { return m_policy; }

private:
    qint32 m_policy;
};

#pragma once

#include "UserNameInputValidator.h"

class Engine;

// The user-name rules, and a name that a user already holds is refused. A
// name is also refused when its normalised form (the result's text, which
// callers store) is held.
class CorvanUserNameInputValidator : public UserNameInputValidator
{
public:
    explicit CorvanUserNameInputValidator(Engine *engine, QObject *parent = nullptr);

    InputValidationResult validate(const QString &text) const override;

private:
    Engine *m_engine;
};

#pragma once

#include "UserNameInputValidator.h"

class Engine;

// The user-name rules, and a name that another user already holds, in any
// letter case, is refused. A rename passes the renamed user, whose own name
// in another case is free to him.
class CorvanUserNameInputValidator : public UserNameInputValidator
{
public:
    explicit CorvanUserNameInputValidator(Engine *engine, QObject *parent = nullptr);
    CorvanUserNameInputValidator(Engine *engine, qint64 renamedUserId, QObject *parent = nullptr);

    InputValidationResult validate(const QString &text) const override;

private:
    Engine *m_engine;
    qint64 m_renamedUserId = -1;
};

/*
 * Puts a check against the existing users behind the base class's rules for a user name. The user
 * engine is asked only when those rules pass, so a malformed name keeps the base class's own
 * message and costs no lookup.
 */
#include "CorvanUserNameInputValidator.h"

#include "Engine.h"
#include "UserEngine.h"

CorvanUserNameInputValidator::CorvanUserNameInputValidator(Engine *engine, QObject *parent)
    : UserNameInputValidator(parent)
    , m_engine(engine)
{
}

CorvanUserNameInputValidator::CorvanUserNameInputValidator(Engine *engine, qint64 renamedUserId, QObject *parent)
    : UserNameInputValidator(parent)
    , m_engine(engine)
    , m_renamedUserId(renamedUserId)
{
}

InputValidationResult CorvanUserNameInputValidator::validate(const QString &text) const
{
    const InputValidationResult result = UserNameInputValidator::validate(text);
    if (!result.isValid())
        return result;
    // Stays -1 unless the rename constructor set it.
    if (!m_engine->userEngine()->isUserNameTaken(text, m_renamedUserId))
        return result;
    return {false, text, QStringLiteral("The \"%1\" username is already taken").arg(text), QStringLiteral("#ff0000")};
}

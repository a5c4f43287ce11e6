#include "CorvanUserNameInputValidator.h"

#include "Engine.h"
#include "UserEngine.h"

CorvanUserNameInputValidator::CorvanUserNameInputValidator(Engine *engine, QObject *parent)
    : UserNameInputValidator(parent)
    , m_engine(engine)
{
}

InputValidationResult CorvanUserNameInputValidator::validate(const QString &text) const
{
    const InputValidationResult result = UserNameInputValidator::validate(text);
    if (!result.isValid())
        return result;
    UserEngine *userEngine = m_engine->userEngine();
    const bool isTaken = !userEngine->findUserByUserName(text).isNull()
                         || (result.text() != text && !userEngine->findUserByUserName(result.text()).isNull());
    if (!isTaken)
        return result;
    return {false, text, QStringLiteral("The \"%1\" username is already taken").arg(text), QStringLiteral("#ff0000")};
}

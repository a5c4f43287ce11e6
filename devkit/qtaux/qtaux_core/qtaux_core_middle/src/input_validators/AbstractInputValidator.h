#pragma once

#include "InputValidationResult.h"

#include <QObject>

// Checks typed input against length bounds counted in UTF-16 code units;
// subclasses add their own character rules. Rejections are results, never
// log lines.
class AbstractInputValidator : public QObject
{
public:
    AbstractInputValidator(int minLength, int maxLength, QObject *parent);
    ~AbstractInputValidator() override;

    virtual InputValidationResult validate(const QString &text) const;
    virtual QString hintText() const;

    int minLength() const { return m_minLength; }
    int maxLength() const { return m_maxLength; }

private:
    qint32 m_minLength;
    qint32 m_maxLength;
};

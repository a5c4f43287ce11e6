/*
 * Estimates how hard a password is to guess and maps the estimate to a level with a name, a label
 * and a colour. fromPassword turns the bits from entropyBits into a level, and fromInt guards the
 * conversion from plain numbers. The public int constructor bypasses that guard, so the text and
 * colour methods also handle values outside 0 to 5.
 */
#include "PasswordStrength.h"

#include "InputValidatorTexts.h"
#include "LocalizedText.h"

#include <QDebug>

#include <cmath>

using input_validators_impl::InputValidatorTexts;

const QString digitCharacters = QStringLiteral("0123456789");
const QString upperCaseCharacters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString lowerCaseCharacters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString specialCharacters = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");

PasswordStrength PasswordStrength::fromInt(int value)
{
    if (value >= VeryWeak && value <= VeryStrong)
        return PasswordStrength(value);
    // A plain 0 is a legal input and passes silently; only values outside 0 to 5 are logged.
    if (value != Unacceptable)
        qCritical() << "Unexpected value:" << value;
    return PasswordStrength(Unacceptable);
}

PasswordStrength PasswordStrength::fromPassword(const QString &password)
{
    // Clamped before the conversion: a password without any class character
    // has -inf bits, one far beyond the length limit +inf, and converting
    // either to int is undefined.
    const double level = std::clamp(std::trunc(entropyBits(password) / 15.0), 1.0, 5.0);
    return fromInt(int(level));
}

// Example: "aabcDEF12" collapses to 8 units and uses digits, upper and lower case, a pool of 62.
// That gives 8 * log2(62), about 47.6 bits; divided by 15 and truncated this is level 3,
// Reasonable.
double PasswordStrength::entropyBits(const QString &password)
{
    QString collapsed;
    collapsed.reserve(password.size());
    for (const QChar unit : password) {
        // Only direct repeats collapse: "aaaa" counts as 1 unit, "abab" still as 4.
        if (collapsed.isEmpty() || collapsed.back() != unit)
            collapsed.append(unit);
    }

    const auto uses = [&collapsed](const QString &characters) {
        for (const QChar unit : collapsed) {
            if (characters.contains(unit))
                return true;
        }
        return false;
    };
    // One character is enough to add its whole class, so the pool reaches 94 at most.
    int pool = 0;
    if (uses(digitCharacters))
        pool += 10;
    if (uses(upperCaseCharacters))
        pool += 26;
    if (uses(lowerCaseCharacters))
        pool += 26;
    if (uses(specialCharacters))
        pool += 32;

    // An empty password gives pow(0, 0), which is 1, and so 0 bits. At 128 units and a pool of 94
    // the power is near 10^252, still within a double.
    return std::log(std::pow(double(pool), double(collapsed.size()))) / std::log(2.0);
}

QString PasswordStrength::name() const
{
    switch (m_value) {
    case Unacceptable:
        return QStringLiteral("Unacceptable");
    case VeryWeak:
        return QStringLiteral("VeryWeak");
    case Weak:
        return QStringLiteral("Weak");
    case Reasonable:
        return QStringLiteral("Reasonable");
    case Strong:
        return QStringLiteral("Strong");
    case VeryStrong:
        return QStringLiteral("VeryStrong");
    }
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}

QString PasswordStrength::color() const
{
    switch (m_value) {
    case Unacceptable:
        return QStringLiteral("#ff0000");
    case VeryWeak:
        return QStringLiteral("#ff8000");
    case Weak:
        return QStringLiteral("#ffb000");
    case Reasonable:
        return QStringLiteral("#d8d800");
    case Strong:
        return QStringLiteral("#a8f000");
    case VeryStrong:
        return QStringLiteral("#00e000");
    }
    // Unlike name(), this stays silent for a value outside the list and gives an empty colour.
    return QString();
}

QString PasswordStrength::localizedName() const
{
    // name() logs such a value and returns its number as text.
    if (m_value < Unacceptable || m_value > VeryStrong)
        return name();
    return localizedText(InputValidatorTexts::strengthLabel(m_value));
}

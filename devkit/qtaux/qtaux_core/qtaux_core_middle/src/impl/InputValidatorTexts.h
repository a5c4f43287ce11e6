#pragma once

#include <QMap>
#include <QString>

namespace input_validators_impl {

// The validators' texts in every language, keyed by InputValidatorLanguage.
// Each call builds its map anew; placeholders are left for the caller.
class InputValidatorTexts
{
public:
    static QMap<int, QString> baseHint();
    static QMap<int, QString> tooShort();
    static QMap<int, QString> tooLong();
    static QMap<int, QString> userNameHint();
    static QMap<int, QString> userNameBadCharacter();
    static QMap<int, QString> passwordHint();
    static QMap<int, QString> passwordBadCharacter();
    static QMap<int, QString> strengthCaption();
    // Label of a strength level 0 to 5; an empty map for any other level.
    static QMap<int, QString> strengthLabel(int level);
};

} // namespace input_validators_impl

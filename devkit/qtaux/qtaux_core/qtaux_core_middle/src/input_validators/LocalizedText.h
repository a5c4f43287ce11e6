#pragma once

#include <QMap>
#include <QString>

// Languages of the validators' texts; the keys of a localized text map.
enum class InputValidatorLanguage {
    German = 0,
    English = 1,
    Spanish = 2,
    French = 3,
    Hungarian = 4,
    Romanian = 5,
    Russian = 6,
    Turkish = 7,
    Ukrainian = 8,
    ChineseSimplified = 9,
};

// The language the validators answer in; the server keeps English.
extern int currentInputValidatorLanguage;

// The text of the current language, else the English one, else an empty text.
QString localizedText(const QMap<int, QString> &texts);

/*
 * Picks a translation by a global language number that starts as English and is read anew on each
 * call.
 */
#include "LocalizedText.h"

int currentInputValidatorLanguage = int(InputValidatorLanguage::English);

QString localizedText(const QMap<int, QString> &texts)
{
    // value() gives an empty string for an absent key, so missing and blank translations both fall
    // back to English.
    const QString current = texts.value(currentInputValidatorLanguage);
    if (!current.isEmpty())
        return current;
    const QString english = texts.value(int(InputValidatorLanguage::English));
    if (!english.isEmpty())
        return english;
    static const QString empty;
    return empty;
}

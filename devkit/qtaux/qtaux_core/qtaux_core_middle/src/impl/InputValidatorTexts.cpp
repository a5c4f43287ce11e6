/*
 * Supplies the wording for hints, rejections and password strength, one map of ten translations
 * per text. Each function passes its literals to one helper, which numbers them by position, and
 * localizedText later picks one entry by the current language number. The validators then fill in
 * %1 and %2, so a translation has to carry the same placeholders as its siblings. Nothing is
 * cached or shared, and a caller may change the map it gets.
 */
#include "InputValidatorTexts.h"

namespace input_validators_impl {

namespace {

// Arguments in key order: German, English, Spanish, French, Hungarian,
// Romanian, Russian, Turkish, Ukrainian, Chinese (simplified).
QMap<int, QString> languages(const char *de, const char *en, const char *es, const char *fr, const char *hu,
                             const char *ro, const char *ru, const char *tr, const char *uk, const char *zh)
{
    QMap<int, QString> texts;
    // The keys run from 0 for German to 9 for Chinese and have to match the values of
    // InputValidatorLanguage. The compiler does not check this: swapping two arguments, or
    // renumbering the enum, would show users the wrong language.
    int key = 0;
    // A new language needs a parameter, a place in this list, an enum value and a literal in every
    // call below. The literals hold non-ASCII letters, hence the conversion from UTF-8.
    for (const char *text : {de, en, es, fr, hu, ro, ru, tr, uk, zh})
        texts.insert(key++, QString::fromUtf8(text));
    return texts;
}

} // namespace

// Here %1 is the minimum and %2 the maximum length, both filled in by
// AbstractInputValidator::hintText. The user name and password validators override that method
// with longer hints of their own.
QMap<int, QString> InputValidatorTexts::baseHint()
{
    return languages("Das Feld muss zwischen %1 und %2 Zeichen lang sein",
                     "Field must be between %1 and %2 characters long",
                     "El campo debe tener entre %1 y %2 caracteres",
                     "Le champ doit contenir entre %1 et %2 caractères",
                     "A mező hossza %1 és %2 karakter között kell legyen",
                     "Câmpul trebuie să aibă între %1 și %2 caractere",
                     "Поле должно содержать от %1 до %2 символов",
                     "Alan %1 ile %2 karakter arasında olmalıdır",
                     "Поле має містити від %1 до %2 символів",
                     "字段长度必须在 %1 到 %2 个字符之间");
}

// The single placeholder takes the minimum length. With a minimum of 1, only the empty text leads
// here, and the English message reads "Must be at least 1 characters".
QMap<int, QString> InputValidatorTexts::tooShort()
{
    return languages("Mindestens %1 Zeichen erforderlich",
                     "Must be at least %1 characters",
                     "Debe tener al menos %1 caracteres",
                     "Doit contenir au moins %1 caractères",
                     "Legalább %1 karakter szükséges",
                     "Trebuie să aibă cel puțin %1 caractere",
                     "Должно быть не менее %1 символов",
                     "En az %1 karakter olmalıdır",
                     "Має бути щонайменше %1 символів",
                     "至少需要 %1 个字符");
}

// The single placeholder takes the maximum length. With a maximum of 128, a text of 129 units
// gives "Must be max 128 characters long" in English.
QMap<int, QString> InputValidatorTexts::tooLong()
{
    return languages("Höchstens %1 Zeichen erlaubt",
                     "Must be max %1 characters long",
                     "Debe tener como máximo %1 caracteres",
                     "Doit contenir au plus %1 caractères",
                     "Legfeljebb %1 karakter lehet",
                     "Trebuie să aibă cel mult %1 caractere",
                     "Должно быть не более %1 символов",
                     "En fazla %1 karakter olmalıdır",
                     "Має бути не більше %1 символів",
                     "最多 %1 个字符");
}

// The caller fills this with two chained arg calls. QString::arg replaces the lowest-numbered
// placeholder left, so the minimum lands in %1 and the maximum in %2 wherever a translation puts
// them in its sentence. Uniqueness is only announced here; UserNameInputValidator::validate looks
// at length and characters.
QMap<int, QString> InputValidatorTexts::userNameHint()
{
    return languages(
        "Der Benutzername muss eindeutig und %1 bis %2 Zeichen lang sein und darf nur druckbare "
        "ASCII-Zeichen enthalten",
        "The username must be unique, %1 to %2 characters long, and contain only printable ASCII characters",
        "El nombre de usuario debe ser único, tener entre %1 y %2 caracteres y contener solo caracteres "
        "ASCII imprimibles",
        "Le nom d'utilisateur doit être unique, contenir de %1 à %2 caractères et uniquement des caractères "
        "ASCII imprimables",
        "A felhasználónévnek egyedinek, %1–%2 karakter hosszúnak kell lennie, és csak nyomtatható ASCII "
        "karaktereket tartalmazhat",
        "Numele de utilizator trebuie să fie unic, să aibă între %1 și %2 caractere și să conțină doar "
        "caractere ASCII imprimabile",
        "Имя пользователя должно быть уникальным, содержать от %1 до %2 символов и только печатные символы ASCII",
        "Kullanıcı adı benzersiz olmalı, %1 ile %2 karakter uzunluğunda olmalı ve yalnızca yazdırılabilir "
        "ASCII karakterleri içermelidir",
        "Ім'я користувача має бути унікальним, містити від %1 до %2 символів і лише друковані символи ASCII",
        "用户名必须唯一，长度为 %1 到 %2 个字符，且只能包含可打印的 ASCII 字符");
}

// Has no placeholder, so it is shown without any arg call. UserNameInputValidator::validate uses
// it once at least one unit outside 0x21 to 0x7E has been dropped, and a space is such a unit.
QMap<int, QString> InputValidatorTexts::userNameBadCharacter()
{
    return languages("Nur druckbare ASCII-Zeichen verwenden",
                     "Use ASCII printable characters only",
                     "Use solo caracteres ASCII imprimibles",
                     "Utilisez uniquement des caractères ASCII imprimables",
                     "Csak nyomtatható ASCII karaktereket használjon",
                     "Folosiți doar caractere ASCII imprimabile",
                     "Используйте только печатные символы ASCII",
                     "Yalnızca yazdırılabilir ASCII karakterleri kullanın",
                     "Використовуйте лише друковані символи ASCII",
                     "只能使用可打印的 ASCII 字符");
}

// Only the length range, %1 to %2, is a condition here that can reject a password. The mix of
// character kinds is advice: it raises the estimated strength by enlarging the pool in
// PasswordStrength::entropyBits, but its absence does not make the password invalid.
// PasswordInputValidator::hintText returns this text for every policy, 0 included.
QMap<int, QString> InputValidatorTexts::passwordHint()
{
    return languages(
        "Das Passwort muss zwischen %1 und %2 Zeichen lang sein. Es sollte Groß- und Kleinbuchstaben, "
        "Ziffern und Sonderzeichen mischen.",
        "Password must be between %1 and %2 characters long. It should contain a mix of upper and lower case "
        "Latin letters, numbers, and special characters.",
        "La contraseña debe tener entre %1 y %2 caracteres. Debe combinar letras latinas mayúsculas y "
        "minúsculas, números y caracteres especiales.",
        "Le mot de passe doit contenir entre %1 et %2 caractères. Il doit mêler lettres latines majuscules "
        "et minuscules, chiffres et caractères spéciaux.",
        "A jelszó hossza %1 és %2 karakter között kell legyen. Tartalmazzon latin kis- és nagybetűket, "
        "számokat és speciális karaktereket.",
        "Parola trebuie să aibă între %1 și %2 caractere. Ar trebui să conțină litere latine mari și mici, "
        "cifre și caractere speciale.",
        "Пароль должен содержать от %1 до %2 символов. Используйте латинские буквы в верхнем и нижнем "
        "регистре, цифры и специальные символы.",
        "Parola %1 ile %2 karakter arasında olmalıdır. Büyük ve küçük Latin harfleri, rakamlar ve özel "
        "karakterler içermelidir.",
        "Пароль має містити від %1 до %2 символів. Використовуйте латинські літери верхнього й нижнього "
        "регістру, цифри та спеціальні символи.",
        "密码长度必须在 %1 到 %2 个字符之间，并应混合使用大小写拉丁字母、数字和特殊字符。");
}

// Reached only with a policy other than 0 and a password of allowed length. It covers spaces and
// control characters as well as letters beyond ASCII.
QMap<int, QString> InputValidatorTexts::passwordBadCharacter()
{
    return languages("Lateinische Buchstaben, Ziffern und Sonderzeichen verwenden",
                     "Use Latin letters, numbers, and special characters",
                     "Use letras latinas, números y caracteres especiales",
                     "Utilisez des lettres latines, des chiffres et des caractères spéciaux",
                     "Latin betűket, számokat és speciális karaktereket használjon",
                     "Folosiți litere latine, cifre și caractere speciale",
                     "Используйте латинские буквы, цифры и специальные символы",
                     "Latin harfleri, rakamlar ve özel karakterler kullanın",
                     "Використовуйте латинські літери, цифри та спеціальні символи",
                     "请使用拉丁字母、数字和特殊字符");
}

// Holds the bare word without a colon. PasswordInputValidator::validate adds ": " and the level's
// label, giving for example "Strength: Weak" in English.
QMap<int, QString> InputValidatorTexts::strengthCaption()
{
    return languages("Stärke", "Strength", "Seguridad", "Robustesse", "Erősség", "Putere", "Надёжность", "Güç",
                     "Надійність", "强度");
}

// The case numbers are those of PasswordStrength::Value and have to change together with it. These
// labels are separate from PasswordStrength::name, which gives fixed English identifiers: level 3
// is "Reasonable" there and "Moderate" here.
QMap<int, QString> InputValidatorTexts::strengthLabel(int level)
{
    switch (level) {
    // Level 0 does not come out of PasswordStrength::fromPassword, which clamps to at least 1; it
    // takes a value built directly or through fromInt.
    case 0:
        return languages("Unzulässig schwach", "Unacceptably weak", "Inaceptablemente débil", "Trop faible",
                         "Elfogadhatatlanul gyenge", "Inacceptabil de slabă", "Недопустимо слабый",
                         "Kabul edilemeyecek kadar zayıf", "Неприпустимо слабкий", "弱到不可接受");
    case 1:
        return languages("Sehr schwach", "Very weak", "Muy débil", "Très faible", "Nagyon gyenge", "Foarte slabă",
                         "Очень слабый", "Çok zayıf", "Дуже слабкий", "非常弱");
    case 2:
        return languages("Schwach", "Weak", "Débil", "Faible", "Gyenge", "Slabă", "Слабый", "Zayıf", "Слабкий",
                         "弱");
    case 3:
        return languages("Mittel", "Moderate", "Moderada", "Moyen", "Közepes", "Moderată", "Средний", "Orta",
                         "Середній", "中等");
    case 4:
        return languages("Stark", "Strong", "Fuerte", "Fort", "Erős", "Puternică", "Надёжный", "Güçlü", "Надійний",
                         "强");
    case 5:
        return languages("Sehr stark", "Very strong", "Muy fuerte", "Très fort", "Nagyon erős", "Foarte puternică",
                         "Очень надёжный", "Çok güçlü", "Дуже надійний", "非常强");
    }
    // localizedText turns an empty map into an empty text. PasswordStrength::localizedName avoids
    // that blank label by sending values outside 0 to 5 to name() instead.
    return {};
}

} // namespace input_validators_impl

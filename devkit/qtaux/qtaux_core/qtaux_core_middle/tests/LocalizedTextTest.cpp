/*
 * Checks how localizedText picks a string from a map keyed by language number, and that the
 * validators' own text maps are complete. The choice slots set the global
 * currentInputValidatorLanguage before each comparison. The slots on InputValidatorTexts read the
 * maps directly, so the current language plays no part in them.
 */
#include "InputValidatorTexts.h"
#include "LocalizedText.h"

#include <QRegularExpression>
#include <QTest>

using input_validators_impl::InputValidatorTexts;

using TextMap = QMap<int, QString>;
// The alias is needed because the comma in QMap<int, QString> would split the type into two macro
// arguments.
Q_DECLARE_METATYPE(TextMap)

class LocalizedTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each row, so a language set by one row does not leak into the next.
    void cleanup() { currentInputValidatorLanguage = int(InputValidatorLanguage::English); }

    void choice_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<TextMap>("texts");
        QTest::addColumn<QString>("expected");
        const int de = int(InputValidatorLanguage::German);
        const int en = int(InputValidatorLanguage::English);
        const int zh = int(InputValidatorLanguage::ChineseSimplified);
        QTest::newRow("English") << en << TextMap{{de, "Ja"}, {en, "Yes"}} << "Yes";
        QTest::newRow("current language") << de << TextMap{{de, "Ja"}, {en, "Yes"}} << "Ja";
        // An empty string counts as missing, so the choice moves on to English just as it does
        // when the key is absent.
        QTest::newRow("current empty, English") << de << TextMap{{de, ""}, {en, "Yes"}} << "Yes";
        QTest::newRow("current missing, English") << zh << TextMap{{de, "Ja"}, {en, "Yes"}} << "Yes";
        // English is the last resort: the "x" under a third language is not used, and the result
        // is empty.
        QTest::newRow("current and English empty") << de << TextMap{{de, ""}, {en, ""}, {zh, "x"}} << "";
        QTest::newRow("no English") << en << TextMap{{de, "Ja"}} << "";
        QTest::newRow("empty map") << en << TextMap{} << "";
    }

    void choice()
    {
        QFETCH(int, language);
        QFETCH(TextMap, texts);
        QFETCH(QString, expected);
        currentInputValidatorLanguage = language;
        QCOMPARE(localizedText(texts), expected);
    }

    void everyTextInEveryLanguage_data()
    {
        QTest::addColumn<TextMap>("texts");
        QTest::newRow("base hint") << InputValidatorTexts::baseHint();
        QTest::newRow("too short") << InputValidatorTexts::tooShort();
        QTest::newRow("too long") << InputValidatorTexts::tooLong();
        QTest::newRow("user-name hint") << InputValidatorTexts::userNameHint();
        QTest::newRow("user-name bad character") << InputValidatorTexts::userNameBadCharacter();
        QTest::newRow("password hint") << InputValidatorTexts::passwordHint();
        QTest::newRow("password bad character") << InputValidatorTexts::passwordBadCharacter();
        QTest::newRow("strength caption") << InputValidatorTexts::strengthCaption();
        for (int level = 0; level <= 5; ++level)
            QTest::addRow("strength %d", level) << InputValidatorTexts::strengthLabel(level);
    }

    // A translation must not lose a placeholder, or arg() would fill the
    // wrong one.
    void everyTextInEveryLanguage()
    {
        QFETCH(TextMap, texts);
        // QMap returns its keys in ascending order, so this one comparison finds both a missing
        // language and an extra one. A new language must be added to this list too.
        QCOMPARE(texts.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        static const QRegularExpression placeholder(QStringLiteral("%\\d"));
        const auto placeholders = [](const QString &text) {
            QStringList found;
            for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
                found.append(match.captured());
            // Sorted because a translation may put %2 before %1; what has to match is which
            // placeholders occur and how often.
            found.sort();
            return found;
        };
        const QStringList english = placeholders(texts.value(1));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            QVERIFY2(!it.value().isEmpty(), qPrintable(QString::number(it.key())));
            QCOMPARE(placeholders(it.value()), english);
        }
    }

    // Level 5 is the last with texts; the first number past it gives an empty map, not the text of
    // a neighbouring level.
    void unknownStrengthLevelHasNoText() { QVERIFY(InputValidatorTexts::strengthLabel(6).isEmpty()); }
};

QTEST_GUILESS_MAIN(LocalizedTextTest)
#include "LocalizedTextTest.moc"

/*
 * Checks the rating of passwords from the character classes up to the finished level. The first
 * slot proves that the four classes split printable ASCII without gap or overlap, which the
 * entropy figures build on. The entropyBits slots then fix the bits for given passwords, and the
 * fromPassword slots fix the level those bits lead to. The remaining slots cover levels made from
 * plain numbers, by fromInt or by the constructor, which treat numbers outside 0 to 5 differently.
 */
#include "LogCapture.h"
#include "PasswordStrength.h"

#include <QTest>

#include <climits>
#include <cmath>

class PasswordStrengthTest : public QObject
{
    Q_OBJECT

private slots:
    void characterClassesCoverPrintableAsciiOnce()
    {
        QCOMPARE(digitCharacters.size(), 10);
        QCOMPARE(upperCaseCharacters.size(), 26);
        QCOMPARE(lowerCaseCharacters.size(), 26);
        QCOMPARE(specialCharacters.size(), 32);

        // The sizes add up to 10 + 26 + 26 + 32 = 94, the number of units from 0x21 to 0x7E. Once
        // sorted, the joined string equals that range only if no character is missing or listed
        // twice.
        QString all = digitCharacters + upperCaseCharacters + lowerCaseCharacters + specialCharacters;
        std::sort(all.begin(), all.end());
        QString printable;
        for (char16_t unit = 0x21; unit <= 0x7E; ++unit)
            printable.append(QChar(unit));
        QCOMPARE(all, printable);
        // The comparison above sorts a copy, so the order of the special characters themselves
        // needs its own check.
        QVERIFY(std::is_sorted(specialCharacters.cbegin(), specialCharacters.cend()));
    }

    void entropyBits_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<double>("bits");
        // Bits are the counted characters times log2 of the size of the classes in use, and a run
        // of equal characters counts once. Here 7 of the 8 letters count, from a class of 26: 7 *
        // 4.7004 = 32.9031.
        QTest::newRow("lower case, one letter doubled") << "abcdeffg" << 32.9031;
        // All four classes give 94 characters, or 6.5546 bits each; "dd" counts once, so 9 *
        // 6.5546 = 58.9913.
        QTest::newRow("all classes, one letter doubled") << "Ab1!cdd2#X" << 58.9913;
        QTest::newRow("eleven of all classes") << "Ab1!cd2#Xy3" << 72.1005;
        QTest::newRow("twelve of all classes") << "Ab1!cd2#Xy3$" << 78.6551;
        QTest::newRow("four equal letters") << "aaaa" << 4.7004;
        QTest::newRow("run before another letter") << "aaab" << 9.4009;
        // Just adjacent repeats collapse. "abab" has none and keeps its four letters, 4 * 4.7004 =
        // 18.8018, though it uses two different ones.
        QTest::newRow("alternating letters stay") << "abab" << 18.8018;
        QTest::newRow("special characters only") << "!?" << 10.0;
        // Upper and lower case are separate classes, so the pool is 52: 2 * log2(52) = 11.4009.
        QTest::newRow("classes are case-sensitive") << "aB" << 11.4009;
        QTest::newRow("empty") << "" << 0.0;
    }

    void entropyBits()
    {
        QFETCH(QString, password);
        QFETCH(double, bits);
        // The expected values are rounded to four decimals, so an exact comparison would fail; the
        // tolerance leaves room for that.
        QVERIFY2(std::abs(PasswordStrength::entropyBits(password) - bits) < 0.001,
                 qPrintable(QString::number(PasswordStrength::entropyBits(password))));
    }

    void fromPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        // Digits only: log2(10) = 3.32 bits per unit, so each pair sits on
        // both sides of a 15-bit step.
        const QString digits = QStringLiteral("0123456789012345678901234");
        // The steps lie at 30, 45, 60 and 75 bits. Nine digits give 9 * 3.32 = 29.9 and stay below
        // the first, ten give 33.2 and pass it. The digits string has no equal neighbours, so each
        // digit counts.
        QTest::newRow("9 digits, 29.9 bits") << digits.left(9) << int(PasswordStrength::VeryWeak);
        QTest::newRow("10 digits, 33.2 bits") << digits.left(10) << int(PasswordStrength::Weak);
        QTest::newRow("13 digits, 43.2 bits") << digits.left(13) << int(PasswordStrength::Weak);
        QTest::newRow("14 digits, 46.5 bits") << digits.left(14) << int(PasswordStrength::Reasonable);
        QTest::newRow("18 digits, 59.8 bits") << digits.left(18) << int(PasswordStrength::Reasonable);
        QTest::newRow("19 digits, 63.1 bits") << digits.left(19) << int(PasswordStrength::Strong);
        QTest::newRow("22 digits, 73.1 bits") << digits.left(22) << int(PasswordStrength::Strong);
        QTest::newRow("23 digits, 76.4 bits") << digits.left(23) << int(PasswordStrength::VeryStrong);
        // Zero bits still rate as VeryWeak: the lowest level, Unacceptable, is not what an empty
        // password gets.
        QTest::newRow("empty is never unacceptable") << "" << int(PasswordStrength::VeryWeak);
        // No class character: -inf bits; far beyond the length limit: +inf.
        QTest::newRow("spaces only") << "   " << int(PasswordStrength::VeryWeak);
        QTest::newRow("non-ASCII only") << QString::fromUtf8("äöü") << int(PasswordStrength::VeryWeak);
        // 400 characters at 6.55 bits are about 2600 bits, and 2 to that power is beyond the range
        // of a double, which ends near 2 to the 1024.
        QTest::newRow("infinite bits") << QStringLiteral("aB1!").repeated(100) << int(PasswordStrength::VeryStrong);
    }

    void fromPassword()
    {
        QFETCH(QString, password);
        QFETCH(int, level);
        LogCapture log;
        QCOMPARE(PasswordStrength::fromPassword(password).value(), level);
        QCOMPARE(log.lines(), QStringList());
    }

    void fromInt_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("log");
        // 0 and 5 are the ends of the accepted range. Numbers outside it, up to the extreme
        // INT_MIN, are expected to become 0 and not the nearest level.
        QTest::newRow("0") << 0 << 0 << QStringList();
        QTest::newRow("1") << 1 << 1 << QStringList();
        QTest::newRow("5") << 5 << 5 << QStringList();
        QTest::newRow("6") << 6 << 0 << QStringList{"critical Unexpected value: 6"};
        QTest::newRow("7") << 7 << 0 << QStringList{"critical Unexpected value: 7"};
        QTest::newRow("-1") << -1 << 0 << QStringList{"critical Unexpected value: -1"};
        QTest::newRow("min") << INT_MIN << 0 << QStringList{"critical Unexpected value: -2147483648"};
    }

    void fromInt()
    {
        QFETCH(int, input);
        QFETCH(int, value);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(PasswordStrength::fromInt(input).value(), value);
        QCOMPARE(capture.lines(), log);
    }

    void levels_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("0") << 0 << "Unacceptable" << "Unacceptably weak" << "#ff0000";
        QTest::newRow("1") << 1 << "VeryWeak" << "Very weak" << "#ff8000";
        QTest::newRow("2") << 2 << "Weak" << "Weak" << "#ffb000";
        // The name and the displayed label are separate texts: at this level they differ in
        // wording, "Reasonable" against "Moderate", and at 0 and 1 in form.
        QTest::newRow("3") << 3 << "Reasonable" << "Moderate" << "#d8d800";
        QTest::newRow("4") << 4 << "Strong" << "Strong" << "#a8f000";
        QTest::newRow("5") << 5 << "VeryStrong" << "Very strong" << "#00e000";
    }

    void levels()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, color);
        const PasswordStrength strength(value);
        QCOMPARE(strength.name(), name);
        QCOMPARE(strength.localizedName(), label);
        QCOMPARE(strength.color(), color);
    }

    void storedValueOutsideTheList_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("6") << 6;
        QTest::newRow("-3") << -3;
    }

    void storedValueOutsideTheList()
    {
        QFETCH(int, value);
        // The constructor keeps the number as it is, unlike fromInt, which turns 6 into 0. The
        // accessors therefore have to cope with it: the two names fall back to the number as text
        // and the colour to an empty string.
        const PasswordStrength strength(value);
        const QString text = QString::number(value);
        const QString line = QStringLiteral("critical Unexpected m_value: \"%1\"").arg(text);
        LogCapture log;
        QCOMPARE(strength.name(), text);
        QCOMPARE(strength.color(), QString());
        QCOMPARE(strength.localizedName(), text);
        QCOMPARE(log.lines(), QStringList({line, line}));
    }
};

QTEST_GUILESS_MAIN(PasswordStrengthTest)
#include "PasswordStrengthTest.moc"

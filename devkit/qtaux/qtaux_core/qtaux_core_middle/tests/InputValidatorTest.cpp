/*
 * Runs the base, user-name and password validators over tables of inputs and checks the four parts
 * of each answer: validity, the text handed back, the message and the colour. Each _data slot adds
 * its columns through addResultColumns and then its rows; the slot of the same name validates the
 * row's input and passes the result to compareResult. The column names in those two helpers must
 * agree, as values are fetched by name. The user-name and password slots also check that
 * validating logs nothing.
 */
#include "AbstractInputValidator.h"
#include "LogCapture.h"
#include "PasswordInputValidator.h"
#include "UserNameInputValidator.h"

#include <QTest>

// The three validators side by side: the rows say what each answers.
class InputValidatorTest : public QObject
{
    Q_OBJECT

    static void addResultColumns()
    {
        // Rows are filled with << in the order the columns are added, so a new column here needs a
        // value at the same position in each row.
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("isValid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("color");
    }

    // QFETCH reads the row that is current, so callers pass no expected values. A failed QCOMPARE
    // returns from this helper and not from the slot that called it; the slot goes on, with the
    // row already marked as failed.
    static void compareResult(const InputValidationResult &result)
    {
        QFETCH(bool, isValid);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, color);
        QCOMPARE(result.isValid(), isValid);
        QCOMPARE(result.text(), text);
        QCOMPARE(result.message(), message);
        QCOMPARE(result.color(), color);
    }

private slots:
    void baseBounds_data()
    {
        addResultColumns();
        // Both bounds are inclusive: with 3 and 5, lengths 3 and 5 pass while 2 and 6 fail. The
        // base hands the input back unchanged either way, and a valid answer has the same colour
        // as a rejected one.
        QTest::newRow("below minimum") << "ab" << false << "ab" << "Must be at least 3 characters" << "#ff0000";
        QTest::newRow("at minimum") << "abc" << true << "abc" << "" << "#ff0000";
        QTest::newRow("at maximum") << "abcde" << true << "abcde" << "" << "#ff0000";
        QTest::newRow("above maximum") << "abcdef" << false << "abcdef" << "Must be max 5 characters long" << "#ff0000";
        // One character outside the basic plane is two units.
        QTest::newRow("surrogate pair counts twice") << QString::fromUtf8("ab\U0001F600\U0001F600") << false
                                                     << QString::fromUtf8("ab\U0001F600\U0001F600")
                                                     << "Must be max 5 characters long" << "#ff0000";
        QTest::newRow("anything goes") << " \t\n" << true << " \t\n" << "" << "#ff0000";
    }

    void baseBounds()
    {
        QFETCH(QString, input);
        compareResult(AbstractInputValidator(3, 5, nullptr).validate(input));
    }

    void userName_data()
    {
        addResultColumns();
        const QString a128(128, QLatin1Char('A'));
        QTest::newRow("empty") << "" << false << "" << "Must be at least 1 characters" << "#ff0000";
        QTest::newRow("128 units") << a128 << true << a128.toLower() << "" << "#ff0000";
        // A name that is too long comes back as typed: its 128 'A' stay upper case, while the
        // accepted name of 128 units is lower-cased.
        QTest::newRow("129 units") << a128 + "b" << false << a128 + "b" << "Must be max 128 characters long"
                                   << "#ff0000";
        QTest::newRow("capitalised name") << "JohnSmith" << true << "johnsmith" << "" << "#ff0000";
        // A bad character makes the answer invalid, yet the text still comes back with it removed
        // and the rest lower-cased.
        QTest::newRow("two words") << "John Smith" << false << "johnsmith" << "Use ASCII printable characters only"
                                   << "#ff0000";
        QTest::newRow("tab and non-ASCII letter reported once")
            << QString::fromUtf8("J\tö-Doe") << false << "j-doe" << "Use ASCII printable characters only" << "#ff0000";
        QTest::newRow("both halves of a surrogate pair dropped")
            << QString::fromUtf8("x\U0001F600y") << false << "xy" << "Use ASCII printable characters only" << "#ff0000";
        // Length is judged on the raw input: two bad units satisfy the minimum of 1, so the
        // complaint is about characters although nothing is left of the text.
        QTest::newRow("only bad units") << " \x7f" << false << "" << "Use ASCII printable characters only"
                                        << "#ff0000";
        // '!' and '~' are the ends of the accepted range, 0x21 and 0x7E. 'Z' becomes 'z', while
        // '@', '[', '`' and '{', which sit just outside the letter ranges, must stay as they are.
        QTest::newRow("printable ASCII edges kept") << "!~Z@[`{" << true << "!~z@[`{" << "" << "#ff0000";
    }

    void userName()
    {
        QFETCH(QString, input);
        LogCapture log;
        compareResult(UserNameInputValidator().validate(input));
        QCOMPARE(log.lines(), QStringList());
    }

    void password_data()
    {
        // Added before the shared columns because each row starts with its policy.
        QTest::addColumn<int>("policy");
        addResultColumns();
        // Policy 0 skips the character check and the strength rating, so four spaces pass without
        // a message. The length bounds still hold.
        QTest::newRow("policy 0: spaces pass") << 0 << "    " << true << "    " << "" << "#ff0000";
        QTest::newRow("policy 0: still bounded") << 0 << "" << false << "" << "Must be at least 1 characters"
                                                 << "#ff0000";
        QTest::newRow("empty") << 1 << "" << false << "" << "Must be at least 1 characters" << "#ff0000";
        QTest::newRow("129 units") << 1 << QString(129, QLatin1Char('x')) << false << QString(129, QLatin1Char('x'))
                                   << "Must be max 128 characters long" << "#ff0000";
        // Unlike a user name, a rejected password comes back unaltered, with the blank still in
        // it.
        QTest::newRow("blank") << 1 << "pass word" << false << "pass word"
                               << "Use Latin letters, numbers, and special characters" << "#ff0000";
        QTest::newRow("non-ASCII letter") << 1 << QString::fromUtf8("Passwört1!") << false
                                          << QString::fromUtf8("Passwört1!")
                                          << "Use Latin letters, numbers, and special characters" << "#ff0000";
        // With the check on, a valid password carries its strength as message and colour, so a
        // message does not mean failure here. Weak passwords are rated, not rejected: one letter
        // is enough to pass.
        QTest::newRow("one letter") << 1 << "a" << true << "a" << "Strength: Very weak" << "#ff8000";
        QTest::newRow("weak") << 1 << "abcdeffg" << true << "abcdeffg" << "Strength: Weak" << "#ffb000";
        QTest::newRow("moderate") << 1 << "Ab1!cdd2#X" << true << "Ab1!cdd2#X" << "Strength: Moderate" << "#d8d800";
        QTest::newRow("strong") << 1 << "Ab1!cd2#Xy3" << true << "Ab1!cd2#Xy3" << "Strength: Strong" << "#a8f000";
        QTest::newRow("very strong") << 1 << "Ab1!cd2#Xy3$" << true << "Ab1!cd2#Xy3$" << "Strength: Very strong"
                                     << "#00e000";
        QTest::newRow("other policy values check too") << -7 << "a b" << false << "a b"
                                                       << "Use Latin letters, numbers, and special characters"
                                                       << "#ff0000";
    }

    void password()
    {
        QFETCH(int, policy);
        QFETCH(QString, input);
        LogCapture log;
        compareResult(PasswordInputValidator(policy).validate(input));
        QCOMPARE(log.lines(), QStringList());
    }

    void hints()
    {
        // Two different pairs of bounds show that the base puts its own limits into the hint
        // instead of a fixed text.
        QCOMPARE(AbstractInputValidator(1, 128, nullptr).hintText(),
                 QStringLiteral("Field must be between 1 and 128 characters long"));
        QCOMPARE(AbstractInputValidator(7, 42, nullptr).hintText(),
                 QStringLiteral("Field must be between 7 and 42 characters long"));
        QCOMPARE(UserNameInputValidator().hintText(),
                 QStringLiteral("The username must be unique, 1 to 128 characters long, and contain only printable "
                                "ASCII characters"));
        QCOMPARE(PasswordInputValidator(1).hintText(),
                 QStringLiteral("Password must be between 1 and 128 characters long. It should contain a mix of upper "
                                "and lower case Latin letters, numbers, and special characters."));
    }

    void validatorsCallableThroughTheBase()
    {
        const UserNameInputValidator userName;
        const PasswordInputValidator password(1);
        // Through a base reference the derived answers appear only if validate() and hintText()
        // are virtual; the base's own validate() would hand back "A B" unchanged.
        const AbstractInputValidator &asUserName = userName;
        const AbstractInputValidator &asPassword = password;
        QCOMPARE(asUserName.validate(QStringLiteral("A B")).text(), QStringLiteral("ab"));
        QCOMPARE(asPassword.validate(QStringLiteral("a")).color(), QStringLiteral("#ff8000"));
        QVERIFY(asPassword.hintText().startsWith(QStringLiteral("Password")));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(InputValidatorTest)
#include "InputValidatorTest.moc"

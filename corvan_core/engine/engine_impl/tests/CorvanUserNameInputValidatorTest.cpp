/*
 * Checks which user names the validator accepts against a fixture that holds a few stored users.
 * One table covers new names: the verdict, the text handed back, the message and the colour of a
 * refusal. The other covers renames, where the validator is also given the id of the user being
 * renamed. Each row builds a fresh fixture, so no row depends on another.
 */
#include "CorvanUserNameInputValidator.h"
#include "EngineFixture.h"

#include <QTest>

class CorvanUserNameInputValidatorTest : public QObject
{
    Q_OBJECT

private slots:
    void validate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isValid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        // Stored: anna, and Bert with a capital letter.
        const QString taken = QStringLiteral("The \"%1\" username is already taken");
        QTest::newRow("free") << "carl" << true << "carl" << "";
        // An accepted name comes back normalised, "Carl" as "carl", while the refused names below
        // come back as typed.
        QTest::newRow("free, normalised") << "Carl" << true << "carl" << "";
        QTest::newRow("taken") << "anna" << false << "anna" << taken.arg("anna");
        QTest::newRow("taken as written") << "Bert" << false << "Bert" << taken.arg("Bert");
        QTest::newRow("normalised form taken") << "ANNA" << false << "ANNA" << taken.arg("ANNA");
        // The stored name is "Bert", so comparing just the normalised form "bert" with stored
        // names exactly would miss this clash.
        QTest::newRow("taken in another case") << "bert" << false << "bert" << taken.arg("bert");
        QTest::newRow("taken in a mixed case") << "bERT" << false << "bERT" << taken.arg("bERT");
        // The base rule answers first; the name is not looked up.
        QTest::newRow("too long, even when held") << QString(129, QLatin1Char('x')) << false << ""
                                                  << UserNameInputValidator().validate(QString(129, 'x')).message();
        QTest::newRow("empty") << "" << false << "" << UserNameInputValidator().validate(QString()).message();
    }

    void validate()
    {
        QFETCH(QString, name);
        QFETCH(bool, isValid);
        QFETCH(QString, text);
        QFETCH(QString, message);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("Bert"));
        // Holds the overlong name as well: if the lookup came first, that row would get the
        // "already taken" message instead of the base rule's.
        fixture.addUser(3, QString(129, QLatin1Char('x')));
        // Built without a user id, so a match with any stored user counts as taken.
        const CorvanUserNameInputValidator validator(fixture.engine.get());
        const InputValidationResult result = validator.validate(name);
        QCOMPARE(result.isValid(), isValid);
        // An empty text column means the row makes no claim about the returned text, as for the
        // too long and empty names.
        if (!text.isEmpty())
            QCOMPARE(result.text(), text);
        QCOMPARE(result.message(), message);
        if (!isValid)
            QCOMPARE(result.color(), QStringLiteral("#ff0000"));
    }

    // A rename names its user: his own name in another case is free to him,
    // another's is not.
    void rename_data()
    {
        QTest::addColumn<qint64>("renamedUserId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isValid");

        // User 1 is stored as "anna", so "Anna" clashes with nobody but himself.
        QTest::newRow("own name, capitalised") << qint64(1) << "Anna" << true;
        QTest::newRow("own name unchanged") << qint64(2) << "Bert" << true;
        // Here "BERT" matches user 2 while user 1 is being renamed, so the exemption must not
        // reach beyond the named user.
        QTest::newRow("another's name in another case") << qint64(1) << "BERT" << false;
        QTest::newRow("another's name, as written") << qint64(2) << "anna" << false;
        QTest::newRow("a free name") << qint64(2) << "carl" << true;
    }

    void rename()
    {
        QFETCH(qint64, renamedUserId);
        QFETCH(QString, name);
        QFETCH(bool, isValid);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("Bert"));
        // The second constructor argument names the user whose own stored name does not count as
        // taken.
        QCOMPARE(CorvanUserNameInputValidator(fixture.engine.get(), renamedUserId).validate(name).isValid(), isValid);
    }
};

QTEST_GUILESS_MAIN(CorvanUserNameInputValidatorTest)
#include "CorvanUserNameInputValidatorTest.moc"

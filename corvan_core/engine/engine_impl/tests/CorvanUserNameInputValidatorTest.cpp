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
        QTest::newRow("free, normalised") << "Carl" << true << "carl" << "";
        QTest::newRow("taken") << "anna" << false << "anna" << taken.arg("anna");
        QTest::newRow("taken as written") << "Bert" << false << "Bert" << taken.arg("Bert");
        QTest::newRow("normalised form taken") << "ANNA" << false << "ANNA" << taken.arg("ANNA");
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
        fixture.addUser(3, QString(129, QLatin1Char('x')));
        const CorvanUserNameInputValidator validator(fixture.engine.get());
        const InputValidationResult result = validator.validate(name);
        QCOMPARE(result.isValid(), isValid);
        if (!text.isEmpty())
            QCOMPARE(result.text(), text);
        QCOMPARE(result.message(), message);
        if (!isValid)
            QCOMPARE(result.color(), QStringLiteral("#ff0000"));
    }
};

QTEST_GUILESS_MAIN(CorvanUserNameInputValidatorTest)
#include "CorvanUserNameInputValidatorTest.moc"

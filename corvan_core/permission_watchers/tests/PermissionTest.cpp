/*
 * Checks the Permission value on its own: the sentence it turns into, its comparison operators and
 * its named constructors. The two larger tests are table driven: a slot ending in _data fills the
 * rows, and the slot it is named after runs once per row, reading the columns by name with QFETCH,
 * so names and types must match on both sides. No engine is involved.
 */
#include "Permission.h"

#include <QTest>

class PermissionTest : public QObject
{
    Q_OBJECT

private slots:
    // A grant never shows its explanation; a full stop closes the text once.
    void toString_data()
    {
        QTest::addColumn<bool>("isGranted");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("text");

        QTest::newRow("granted") << true << "" << "Permission granted.";
        QTest::newRow("granted with an explanation") << true << "Admin rights required" << "Permission granted.";
        QTest::newRow("denied") << false << "" << "Permission denied.";
        QTest::newRow("denied with an explanation")
            << false << "Admin rights required" << "Permission denied: Admin rights required.";
        // The closing full stop is added only where the explanation lacks one: "Admin rights
        // required" gains it in the row above, while "userId=7." keeps its single one.
        QTest::newRow("denied with an explanation ending in a full stop")
            << false << "User not found by userId=7." << "Permission denied: User not found by userId=7.";
        QTest::newRow("denied with two blanks kept") << false << "The user already is  admin"
                                                     << "Permission denied: The user already is  admin.";
        // The one row with a null text; the "" literals above arrive as empty strings that are not
        // null.
        QTest::newRow("default") << false << QString() << "Permission denied.";
    }

    void toString()
    {
        QFETCH(bool, isGranted);
        QFETCH(QString, explanation);
        QFETCH(QString, text);

        const Permission permission(isGranted, explanation);
        QCOMPARE(permission.toString(), text);
        QCOMPARE(permission.isGranted(), isGranted);
        QCOMPARE(permission.explanation(), explanation);
        // isNull() rather than isEmpty() picks out the "default" row alone, so the default
        // constructor is compared once and must give the same text as a denial with a null
        // explanation.
        if (!isGranted && explanation.isNull())
            QCOMPARE(Permission().toString(), text);
    }

    // Equal when the flags and the texts are equal, letter case included.
    void equality_data()
    {
        QTest::addColumn<bool>("isGranted");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("otherIsGranted");
        QTest::addColumn<QString>("otherExplanation");
        QTest::addColumn<bool>("equal");

        QTest::newRow("same") << false << "Issue expected" << false << "Issue expected" << true;
        QTest::newRow("letter case") << false << "Issue expected" << false << "issue expected" << false;
        QTest::newRow("flag") << true << "" << false << "" << false;
        QTest::newRow("explanation only") << false << "" << false << "Issue expected" << false;
        QTest::newRow("grants with different texts") << true << "a" << true << "b" << false;
        // QString treats empty and null as equal, so a rule may return either without the answer
        // counting as different.
        QTest::newRow("empty and null text") << false << "" << false << QString() << true;
    }

    void equality()
    {
        QFETCH(bool, isGranted);
        QFETCH(QString, explanation);
        QFETCH(bool, otherIsGranted);
        QFETCH(QString, otherExplanation);
        QFETCH(bool, equal);

        const Permission a(isGranted, explanation);
        const Permission b(otherIsGranted, otherExplanation);
        // Both operators and both operand orders are tried, so != cannot drift from == and
        // equality stays symmetric.
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        QCOMPARE(b == a, equal);
    }

    void namedForms()
    {
        QVERIFY(Permission::granted() == Permission(true, QString()));
        QVERIFY(Permission::denied() == Permission());
        QVERIFY(Permission::denied(QStringLiteral("x")) == Permission(false, QStringLiteral("x")));
        QVERIFY(Permission::grantedIf(true) == Permission::granted());
        QVERIFY(Permission::grantedIf(false) == Permission::denied());
    }
};

QTEST_GUILESS_MAIN(PermissionTest)
#include "PermissionTest.moc"

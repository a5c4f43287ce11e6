/*
 * Checks how a stack of permission layers is normalised and then reduced to one state. Each row
 * spells its layers as letters; layersOf builds the PermissionStateLayers from them, and letters
 * turns the stored values, the allowed values and the resolved state back into text for
 * comparison. What a layer ends up holding can depend on the layers below it, so the order of the
 * tokens in a row matters. A second pair of slots covers the fallback that a single Inherited
 * state takes.
 */
#include "PermissionStateLayers.h"

#include <QTest>

namespace {

// "D", "G", "I" for Denied, Granted, Inherited; a trailing "!" marks a
// restrict-only layer, e.g. "G D! G".
PermissionState stateOf(QChar letter)
{
    // Any letter other than D or G reads as Inherited, not just I.
    switch (letter.toLatin1()) {
    case 'D':
        return PermissionState::Denied;
    case 'G':
        return PermissionState::Granted;
    default:
        return PermissionState::Inherited;
    }
}

QString letters(const QList<PermissionState> &states)
{
    // Indexed by toInt(), so the order of the letters must follow the numbers Denied 0, Granted 1,
    // Inherited 2.
    static const char names[] = "DGI";
    QString text;
    for (PermissionState state : states)
        text += QLatin1Char(names[state.toInt()]);
    return text;
}

PermissionStateLayers layersOf(const QString &text)
{
    PermissionStateLayers layers;
    // Skipping empty parts makes an empty text give no layers at all, which the "no layers" row
    // needs, and guarantees that at(0) has a character to read.
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        layers.append(stateOf(token.at(0)), token.endsWith(QLatin1Char('!')));
    return layers;
}

} // namespace

class PermissionStateLayersTest : public QObject
{
    Q_OBJECT

private slots:
    void layers_data()
    {
        QTest::addColumn<QString>("appended");
        QTest::addColumn<QString>("stored");   // the values after replacement
        QTest::addColumn<QString>("allowed");  // allowedValues for the newest value
        QTest::addColumn<QString>("resolved");

        QTest::newRow("no layers") << "" << "" << "DGI" << "I";
        QTest::newRow("one value") << "G" << "G" << "DGI" << "G";
        QTest::newRow("first restrict-only value is kept") << "G!" << "G" << "DGI" << "G";
        QTest::newRow("only inherited") << "I I I" << "III" << "DGI" << "I";
        QTest::newRow("inherited does not override") << "G I" << "GI" << "DGI" << "G";
        QTest::newRow("later deny wins") << "G D" << "GD" << "DGI" << "D";
        QTest::newRow("later grant wins") << "D G" << "DG" << "DGI" << "G";
        QTest::newRow("last non-inherited wins") << "D G I D I" << "DGIDI" << "DGI" << "D";

        // A restrict-only layer cannot grant.
        QTest::newRow("restrict-only may deny") << "G D!" << "GD" << "DI" << "D";
        QTest::newRow("restrict-only may abstain") << "D I!" << "DI" << "DI" << "D";
        QTest::newRow("restrict-only grant becomes inherited") << "G G!" << "GI" << "DI" << "G";
        QTest::newRow("restrict-only grant over deny") << "D G!" << "DI" << "DI" << "D";

        // The layer after a restrict-only one cannot grant what the layers below deny.
        QTest::newRow("grant after restrict-only deny, base granted") << "G D! G" << "GDG" << "DGI" << "G";
        QTest::newRow("grant after restrict-only, base denied") << "D I! G" << "DII" << "DI" << "D";
        QTest::newRow("deny after restrict-only, base denied") << "D I! D" << "DID" << "DI" << "D";
        QTest::newRow("base is the latest non-inherited below") << "D G I! G" << "DGIG" << "DGI" << "G";
        QTest::newRow("base denied by a later layer") << "G D I! G" << "GDII" << "DI" << "D";
        QTest::newRow("base skips inherited layers") << "D I I! G" << "DIII" << "DI" << "D";
        QTest::newRow("base ignores the restrict-only layer") << "G D! G" << "GDG" << "DGI" << "G";
        // With two values the first one is its own base.
        QTest::newRow("grant after a first restrict-only deny") << "D! G" << "DI" << "DI" << "D";
        // The first G is kept although its layer is restrict-only, and as its own base it is
        // granted, so the second G may stand.
        QTest::newRow("grant after a first restrict-only grant") << "G! G" << "GG" << "DGI" << "G";

        // Both rules at once leave only Denied, so a value becomes Denied.
        QTest::newRow("two restrict-only, base denied, inherited") << "D I! I!" << "DID" << "D" << "D";
        QTest::newRow("two restrict-only, base denied, grant") << "D I! G!" << "DID" << "D" << "D";
        QTest::newRow("two restrict-only, base granted") << "G I! G!" << "GII" << "DI" << "G";
        // Traced from the bottom: D stays; G! may not grant and becomes I; I! follows a
        // restrict-only layer over a denied base, so only D is left for it; the last G may not
        // grant either and becomes I. That stores DIDI.
        QTest::newRow("chain of restrict-only layers over a denied base") << "D G! I! G" << "DIDI" << "DI" << "D";
    }

    void layers()
    {
        QFETCH(QString, appended);
        QFETCH(QString, stored);
        QFETCH(QString, allowed);
        QFETCH(QString, resolved);
        const PermissionStateLayers layers = layersOf(appended);
        QCOMPARE(letters(layers.values()), stored);
        QCOMPARE(letters(layers.allowedValues()), allowed);
        // The single state is wrapped in a one-item list so that letters can format it too.
        QCOMPARE(letters({layers.resolve()}), resolved);
    }

    void orIfInherited_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("denied stays") << "D" << "G" << "D";
        QTest::newRow("granted stays") << "G" << "D" << "G";
        QTest::newRow("inherited takes the fallback") << "I" << "D" << "D";
        QTest::newRow("inherited over inherited") << "I" << "I" << "I";
    }

    void orIfInherited()
    {
        QFETCH(QString, state);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(letters({stateOf(state.at(0)).orIfInherited(stateOf(fallback.at(0)))}), expected);
    }
};

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// here, after the class.
QTEST_GUILESS_MAIN(PermissionStateLayersTest)
#include "PermissionStateLayersTest.moc"

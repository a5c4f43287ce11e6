/*
 * Checks the LDAP value types by themselves, with no server: result codes, results, attributes,
 * entries, search parameters, filters and the conversion of raw values to strings. Each slot whose
 * name ends in _data fills a table, and Qt Test runs the slot of the same name once per row, so
 * the column names and types must match the QFETCH calls there. The tests share no state: each
 * builds its values anew, and those that expect log lines capture them in a local object.
 */
#include "ByteArrayListToStringList.h"
#include "HexBytes.h"
#include "LdapEntry.h"
#include "LdapResult.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchParameters.h"
#include "LdapSearchPresentFilter.h"
#include "LogCapture.h"

#include <QSet>
#include <QTest>

#include <limits>

// Lets a QVariant hold an LdapResult, which is how addColumn and QFETCH carry the cells of the
// resultToString table.
Q_DECLARE_METATYPE(LdapResult)

class LdapValuesTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows stand on both sides of the gaps in the numbering, such as 8, 9 and 10 or 54 and 55,
    // so that a range check that is off by one fails in a row that names the spot. Refused rows
    // leave the name empty because it is not compared for them.
    void resultCodeFromInt_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::addRow("0 success") << 0 << true << "Success";
        QTest::addRow("8 last before the gap") << 8 << true << "StrongerAuthRequired";
        QTest::addRow("9 unused") << 9 << false << "";
        QTest::addRow("10 referral") << 10 << true << "Referral";
        QTest::addRow("15 unused") << 15 << false << "";
        QTest::addRow("21 last of the attribute problems") << 21 << true << "InvalidAttributeSyntax";
        QTest::addRow("22 reserved") << 22 << false << "";
        QTest::addRow("35 reserved") << 35 << false << "";
        QTest::addRow("36") << 36 << true << "AliasDereferencingProblem";
        QTest::addRow("49 invalid credentials") << 49 << true << "InvalidCredentials";
        QTest::addRow("54") << 54 << true << "LoopDetect";
        QTest::addRow("55 reserved") << 55 << false << "";
        QTest::addRow("70 reserved") << 70 << false << "";
        QTest::addRow("71") << 71 << true << "AffectsMultipleDSAs";
        QTest::addRow("80 other") << 80 << true << "Other";
        QTest::addRow("81") << 81 << false << "";
        QTest::addRow("255") << 255 << false << "";
        // Numbers whose low octet is a member must not be cut to one octet.
        QTest::addRow("256 + 49") << 305 << false << "";
        // 4096 is 0x1000: its low octet is 0, so a cut to one octet would turn it into Success.
        QTest::addRow("4096") << 4096 << false << "";
        // As one octet -1 would be 255, which is refused as well; the log line must still show -1.
        QTest::addRow("-1") << -1 << false << "";
    }

    // Accepted numbers are stored and keep their name; refused ones are
    // logged and leave the target as it was.
    void resultCodeFromInt()
    {
        QFETCH(int, input);
        QFETCH(bool, accepted);
        QFETCH(QString, name);
        // Busy is 51, a number in no row. A refused number must leave it in place, and an accepted
        // one must visibly replace it.
        LdapResultCode code = LdapResultCode::Busy;
        // Must exist before fromInt is called, since the lines which that call logs are compared
        // below.
        LogCapture log;
        QCOMPARE(LdapResultCode::fromInt(input, &code), accepted);
        if (accepted) {
            QCOMPARE(code.toInt(), input);
            QCOMPARE(code.name(), name);
            QCOMPARE(code.toString(), QStringLiteral("%1 (%2)").arg(name).arg(input));
            QCOMPARE(log.lines(), QStringList());
        } else {
            QCOMPARE(code, LdapResultCode(LdapResultCode::Busy));
            QCOMPARE(log.lines(), QStringList{QStringLiteral("critical Unexpected value: %1").arg(input)});
        }
    }

    // Every number 0..255 that fromInt accepts has a name of its own, and
    // there are exactly the protocol's 39 codes.
    void everyMemberHasADistinctName()
    {
        // The set merges equal names, so two of the 39 codes sharing one name would leave only 38.
        QSet<QString> names;
        // Holds the critical lines that the refused numbers cause, 256 - 39 = 217 of them; they
        // are not compared here.
        LogCapture log;
        for (int value = 0; value <= 255; ++value) {
            LdapResultCode code = LdapResultCode::Other;
            if (LdapResultCode::fromInt(value, &code)) {
                const QString name = code.name();
                // A number without a name is shown as its digits, as nameOfAStoredNonMember
                // checks. A leading digit therefore means that fromInt accepts a code which name()
                // does not know.
                QVERIFY(!name.isEmpty() && !name.at(0).isDigit());
                names.insert(name);
            }
        }
        QCOMPARE(names.size(), 39);
    }

    // The cast bypasses fromInt and stores 9, which is no member. name() must then fall back to
    // the decimal number and log it, instead of returning an empty text.
    void nameOfAStoredNonMember()
    {
        LogCapture log;
        const LdapResultCode code(static_cast<LdapResultCode::Value>(9));
        QCOMPARE(code.name(), QStringLiteral("9"));
        QCOMPARE(log.lines(), QStringList{"critical Unexpected m_value: 9"});
    }

    void resultToString_data()
    {
        QTest::addColumn<LdapResult>("result");
        QTest::addColumn<QString>("text");
        QTest::addRow("default") << LdapResult() << "m_code=Other (80), m_dn=, m_diagnosticMessage=";
        QTest::addRow("refused bind")
            << LdapResult(LdapResultCode::InvalidCredentials, QString(), QStringLiteral("80090308: data 52e"))
            << "m_code=InvalidCredentials (49), m_dn=, m_diagnosticMessage=80090308: data 52e";
        QTest::addRow("matched dn")
            << LdapResult(LdapResultCode::NoSuchObject, QStringLiteral("dc=x"), QStringLiteral("no such entry"))
            << "m_code=NoSuchObject (32), m_dn=dc=x, m_diagnosticMessage=no such entry";
        // The server's texts may be as long as a message: shown by their start.
        const QString longest(LdapResult::ShownUnits, QLatin1Char('d'));
        // Texts of exactly ShownUnits stay whole and get no suffix; the next row goes one unit
        // further.
        QTest::addRow("texts of the longest shown length")
            << LdapResult(LdapResultCode::Busy, longest, longest)
            << "m_code=Busy (51), m_dn=" + longest + ", m_diagnosticMessage=" + longest;
        // The name of 257 units is one over the limit of 256, the shortest that is cut. The number
        // in the suffix is the full length of the text, not the length left out: 1 << 20 gives
        // 1048576.
        QTest::addRow("long texts")
            << LdapResult(LdapResultCode::Busy, longest + QLatin1Char('e'), QString(1 << 20, QLatin1Char('m')))
            << "m_code=Busy (51), m_dn=" + longest + "...(257 units), m_diagnosticMessage="
                   + QString(LdapResult::ShownUnits, QLatin1Char('m')) + "...(1048576 units)";
    }

    void resultToString()
    {
        QFETCH(LdapResult, result);
        QFETCH(QString, text);
        QCOMPARE(result.toString(), text);
    }

    // Null means default constructed, not empty: a value built from empty parts is not null. The
    // getters of a null value still work and return empty values, or the code Other, so an unset
    // result does not read as Success.
    void nullAndBuiltValues()
    {
        const LdapResult nullResult;
        QVERIFY(nullResult.isNull());
        QCOMPARE(nullResult.code(), LdapResultCode(LdapResultCode::Other));
        QVERIFY(!LdapResult(LdapResultCode::Success, {}, {}).isNull());

        const LdapAttribute nullAttribute;
        QVERIFY(nullAttribute.isNull());
        QVERIFY(nullAttribute.type().isEmpty() && nullAttribute.values().isEmpty());
        // An attribute without values is still a built one.
        QVERIFY(!LdapAttribute(QStringLiteral("cn"), {}).isNull());

        const LdapEntry nullEntry;
        QVERIFY(nullEntry.isNull());
        QVERIFY(nullEntry.objectName().isEmpty() && nullEntry.attributes().isEmpty());
        const LdapEntry entry(QStringLiteral("cn=a"), {LdapAttribute(QStringLiteral("uid"), {"bob"})});
        QVERIFY(!entry.isNull());
        QCOMPARE(entry.attributes().first().values(), QList<QByteArray>{"bob"});
    }

    void searchLimits_data()
    {
        QTest::addColumn<int>("sizeLimit");
        QTest::addColumn<int>("timeLimit");
        QTest::addColumn<int>("storedSize");
        QTest::addColumn<int>("storedTime");
        QTest::addRow("negative become no limit") << -5 << -1 << 0 << 0;
        // The lowest int has no positive counterpart in int, so code that negates the limit would
        // overflow here.
        QTest::addRow("lowest int") << std::numeric_limits<int>::min() << std::numeric_limits<int>::min() << 0 << 0;
        QTest::addRow("zero") << 0 << 0 << 0 << 0;
        QTest::addRow("kept") << 1000 << 30 << 1000 << 30;
    }

    void searchLimits()
    {
        QFETCH(int, sizeLimit);
        QFETCH(int, timeLimit);
        QFETCH(int, storedSize);
        QFETCH(int, storedTime);
        // Typed as the base class so that it can be compared with filter() below. That comparison
        // is of pointers: the parameters must return this very object, not an equal one.
        const auto filter = QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid")));
        const LdapSearchParameters parameters(QStringLiteral("dc=x"), LdapSearchParameters::WholeSubtree,
                                              LdapSearchParameters::DerefAlways, sizeLimit, timeLimit, true, filter,
                                              {QStringLiteral("uid"), QStringLiteral("cn")});
        QCOMPARE(parameters.sizeLimit(), storedSize);
        QCOMPARE(parameters.timeLimit(), storedTime);
        QCOMPARE(parameters.baseObject(), QStringLiteral("dc=x"));
        QCOMPARE(parameters.scope(), LdapSearchParameters::WholeSubtree);
        QCOMPARE(parameters.derefAliases(), LdapSearchParameters::DerefAlways);
        QVERIFY(parameters.typesOnly());
        QCOMPARE(parameters.filter(), filter);
        // The outer parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(parameters.attributes(), (QStringList{"uid", "cn"}));
    }

    // The types 3 and 7 are the tag numbers of equalityMatch and present in the LDAP Filter
    // choice, so they must not be renumbered.
    void filterTypes()
    {
        // A zero byte and a byte that is not valid UTF-8: the assertion value must be kept as raw
        // bytes, neither cut at the zero nor converted to text.
        const LdapSearchEqualityMatchFilter equality(QStringLiteral("uid"), hex("00 FF"));
        QCOMPARE(equality.type(), 3);
        QCOMPARE(equality.attributeDescription(), QStringLiteral("uid"));
        QCOMPARE(equality.assertionValue(), hex("00 FF"));
        const LdapSearchPresentFilter present(QStringLiteral("mail"));
        QCOMPARE(present.type(), 7);
        QCOMPARE(present.attributeDescription(), QStringLiteral("mail"));
    }

    // The result has one text per value in the same order, so an empty value must not be dropped.
    // The conversion can lose data: FF is not valid UTF-8 and becomes U+FFFD, from which the byte
    // cannot be recovered.
    void valuesAsText_data()
    {
        QTest::addColumn<QList<QByteArray>>("values");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("none") << QList<QByteArray>() << QStringList();
        QTest::addRow("ASCII and UTF-8") << QList<QByteArray>{hex("61 62"), hex("C3 A9")}
                                         << QStringList{"ab", QStringLiteral("\u00e9")};
        QTest::addRow("empty value kept") << QList<QByteArray>{"x", "", "y"} << QStringList{"x", "", "y"};
        QTest::addRow("invalid UTF-8 replaced") << QList<QByteArray>{hex("FF")} << QStringList{QStringLiteral("\ufffd")};
    }

    void valuesAsText()
    {
        QFETCH(QList<QByteArray>, values);
        QFETCH(QStringList, texts);
        QCOMPARE(byteArrayListToStringList(values), texts);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(LdapValuesTest)
#include "LdapValuesTest.moc"

/*
 * Checks five enumeration classes against hand-written tables: converting a number, naming a
 * stored number, listing all values and ordering. The probe table maps a class name to the
 * functions to call, and each data row carries that name as text, so one test body serves all five
 * classes. Rows for accepted numbers are generated from the value tables, while rejected numbers
 * are written out with the fallback and log line they must produce. A class name must therefore be
 * spelled the same in the probe table, the value tables and the rows.
 */
#include "EnumClassProbe.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TextMarkupType.h"
#include "TextMessagePriority.h"
#include "TextMessageType.h"

#include <QTest>

namespace {

// allValues of these classes is a FlatSet, which the shared probe does not
// walk; list() gives the values in order.
template<typename Class>
EnumClassProbe withFlatSetValues()
{
    EnumClassProbe probe = EnumClassProbe::of<Class>();
    // Replaces only the value listing; the other probe functions stay as the shared probe set
    // them. The order of list() is kept, so the expected lists must be in that order too.
    probe.allValues = [] {
        QList<int> result;
        for (const Class &value : Class::allValues().list())
            result.append(value.toInt());
        return result;
    };
    return probe;
}

const EnumClassProbes &textMessageEnumerationProbes()
{
    static const EnumClassProbes table{
        {QStringLiteral("TextMarkupType"), EnumClassProbe::of<TextMarkupType>()},
        {QStringLiteral("TextMessagePriority"), EnumClassProbe::of<TextMessagePriority>()},
        {QStringLiteral("TextMessageType"), EnumClassProbe::of<TextMessageType>()},
        {QStringLiteral("IssueType"), withFlatSetValues<IssueType>()},
        {QStringLiteral("IssueStatus"), withFlatSetValues<IssueStatus>()},
    };
    return table;
}

struct ClassValues
{
    // Plain C string because the row titles are built with a printf-style %s.
    const char *className;
    QList<std::pair<int, const char *>> values;
};

// Every number each class accepts, with its name.
const QList<ClassValues> &valueTables()
{
    // The numbers are literals instead of enumerators, so renumbering an enumerator makes a row
    // fail. Gaps are deliberate input for the tests: IssueStatus goes from 5 to 7, and 6 is used
    // below as a rejected number.
    static const QList<ClassValues> tables{
        {"TextMarkupType", {{1, "TextPlain"}, {2, "TextHtml"}, {3, "TextMarkdown"}, {4, "TextCode"}, {5, "TextLatex"}}},
        {"TextMessagePriority",
         {{0, "Blocker"}, {1, "Critical"}, {2, "High"}, {3, "Normal"}, {4, "Low"}, {5, "Trivial"}}},
        {"TextMessageType", {{0, "Regular"}, {256, "Issue"}, {512, "Meeting"}}},
        {"IssueType",
         {{1, "Task"}, {2, "Subtask"}, {3, "Bug"}, {4, "Epic"}, {5, "Story"}, {6, "FeatureRequest"},
          {7, "MergeRequest"}}},
        {"IssueStatus",
         {{1, "Backlog"}, {2, "ToDo"}, {3, "InProgress"}, {4, "ToVerify"}, {5, "Done"}, {7, "Declined"}}},
    };
    return tables;
}

// The expected log is one entry, severity first: for 258 it is "critical Unexpected value: 258".
QStringList unexpected(int value)
{
    return {QStringLiteral("critical Unexpected value: ") + QString::number(value)};
}

// The number is streamed as text, so the log shows it quoted.
QStringList unexpectedStored(int value)
{
    return {QStringLiteral("critical Unexpected m_value: \"") + QString::number(value) + QLatin1Char('"')};
}

} // namespace

// Qt Test runs a slot whose name ends in _data before the slot of the same name and then calls
// that slot once per row.
class TextMessageEnumerationsTest : public QObject
{
    Q_OBJECT

private slots:
    void fromInt_data()
    {
        EnumClassTest::addFromIntColumns();
        for (const ClassValues &table : valueTables()) {
            // An accepted number must come back unchanged and log nothing, hence the repeated
            // number and the empty list.
            for (const auto &[number, name] : table.values)
                QTest::addRow("%s %d", table.className, number) << table.className << number << number << QStringList();
        }
        // Numbers outside the tables, including one that equals a value
        // once cut to the member's width.
        QTest::newRow("TextMarkupType 0") << "TextMarkupType" << 0 << 1 << unexpected(0);
        QTest::newRow("TextMarkupType 6") << "TextMarkupType" << 6 << 1 << unexpected(6);
        // 258 is 256 + 2, so cut to eight bits it would pass as TextMarkdown's neighbour 2,
        // TextHtml. Expecting 1 proves that the range check comes before the narrowing.
        QTest::newRow("TextMarkupType 258") << "TextMarkupType" << 258 << 1 << unexpected(258);
        QTest::newRow("TextMessagePriority 6") << "TextMessagePriority" << 6 << 3 << unexpected(6);
        QTest::newRow("TextMessagePriority -1") << "TextMessagePriority" << -1 << 3 << unexpected(-1);
        QTest::newRow("TextMessagePriority 256") << "TextMessagePriority" << 256 << 3 << unexpected(256);
        QTest::newRow("TextMessageType 1") << "TextMessageType" << 1 << 0 << unexpected(1);
        // 768 is 256 + 512, Issue and Meeting combined; the values are not flags, so it falls back
        // to 0.
        QTest::newRow("TextMessageType 768") << "TextMessageType" << 768 << 0 << unexpected(768);
        QTest::newRow("TextMessageType -256") << "TextMessageType" << -256 << 0 << unexpected(-256);
        // 65792 is 65536 + 256 and would become 256, Issue, if cut to sixteen bits first.
        QTest::newRow("TextMessageType 65792") << "TextMessageType" << 65792 << 0 << unexpected(65792);
        QTest::newRow("IssueType 0") << "IssueType" << 0 << 1 << unexpected(0);
        QTest::newRow("IssueType 8") << "IssueType" << 8 << 1 << unexpected(8);
        QTest::newRow("IssueType 259") << "IssueType" << 259 << 1 << unexpected(259);
        QTest::newRow("IssueStatus 6") << "IssueStatus" << 6 << 1 << unexpected(6);
        QTest::newRow("IssueStatus 0") << "IssueStatus" << 0 << 1 << unexpected(0);
        QTest::newRow("IssueStatus -1") << "IssueStatus" << -1 << 1 << unexpected(-1);
        QTest::newRow("IssueStatus 263") << "IssueStatus" << 263 << 1 << unexpected(263);
    }

    void fromInt() { EnumClassTest::fromInt(textMessageEnumerationProbes()); }

    void name_data()
    {
        EnumClassTest::addNameColumns();
        for (const ClassValues &table : valueTables()) {
            for (const auto &[number, name] : table.values)
                QTest::addRow("%s %d", table.className, number) << table.className << number << name << QStringList();
        }
        // Here an unknown number is kept, not replaced by a fallback: its name is its decimal
        // text, and one message is logged.
        QTest::newRow("TextMarkupType 0") << "TextMarkupType" << 0 << "0" << unexpectedStored(0);
        QTest::newRow("TextMessagePriority -1") << "TextMessagePriority" << -1 << "-1" << unexpectedStored(-1);
        QTest::newRow("TextMessageType 1") << "TextMessageType" << 1 << "1" << unexpectedStored(1);
        QTest::newRow("TextMessageType -32768") << "TextMessageType" << -32768 << "-32768" << unexpectedStored(-32768);
        QTest::newRow("IssueType 8") << "IssueType" << 8 << "8" << unexpectedStored(8);
        QTest::newRow("IssueStatus 6") << "IssueStatus" << 6 << "6" << unexpectedStored(6);
    }

    void name() { EnumClassTest::name(textMessageEnumerationProbes()); }

    void allValues_data()
    {
        EnumClassTest::addAllValuesColumns();
        QTest::newRow("IssueType") << "IssueType" << QList<int>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("IssueStatus") << "IssueStatus" << QList<int>{1, 2, 3, 4, 5, 7};
    }

    void allValues() { EnumClassTest::allValues(textMessageEnumerationProbes()); }

    void allValuesIsBuiltOnce()
    {
        // Comparing addresses shows that both calls return the same object; equal but separate
        // sets would fail.
        QCOMPARE(&IssueType::allValues(), &IssueType::allValues());
        QCOMPARE(&IssueStatus::allValues(), &IssueStatus::allValues());
    }

    void orderFollowsTheStoredNumber()
    {
        // The issue filter's FlatSet lookups rely on this order.
        QVERIFY(TextMessagePriority(TextMessagePriority::Blocker) < TextMessagePriority(TextMessagePriority::Trivial));
        // Both sides are wrapped in the class so that its own comparison is tested, not the
        // built-in one for enumerators.
        QVERIFY(IssueStatus(IssueStatus::Done) < IssueStatus(IssueStatus::Declined));
        QVERIFY(TextMessageType(TextMessageType::Issue) < TextMessageType(TextMessageType::Meeting));
    }
};

QTEST_GUILESS_MAIN(TextMessageEnumerationsTest)
#include "TextMessageEnumerationsTest.moc"

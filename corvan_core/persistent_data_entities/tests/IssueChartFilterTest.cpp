/*
 * Checks which issues an IssueChartFilter lets through, when two filters are equal, and that a
 * filter works as a hash key. Rows describe a filter with plain numbers in FilterFields, and the
 * helper filter() turns them into the real object; issue() builds the message properties to test
 * against. An empty list sets no condition, and all conditions that are set must hold together.
 * The assignee list is the special case, since its meaning also depends on the flag for issues
 * without assignees.
 */
#include "IssueChartFilter.h"

#include <QHash>
#include <QTest>

// Allows filters to be stored in test data columns. The macro specialises a Qt template and so has
// to stand outside any namespace.
Q_DECLARE_METATYPE(IssueChartFilter)

namespace {

// Several rows fill this struct by position, so the order of the fields matters: inserting one in
// the middle would shift their values. Rows that name fields must also name them in this order.
struct FilterFields
{
    QList<qint64> userIds;
    QList<qint64> roomIds;
    QList<qint64> assigneeUserIds;
    QList<int> issueTypes;
    QList<int> issueStatuses;
    QList<int> priorities;
    bool includeIssuesWithoutAssignees = false;
};

// The class cannot be deduced from a list of int, so callers have to name it. Numbers may come
// unsorted or repeated, as the set puts them in order.
template<typename Enum>
FlatSet<Enum> enums(const QList<int> &numbers)
{
    QList<Enum> values;
    for (int number : numbers)
        values.append(Enum::fromInt(number));
    return FlatSet<Enum>(values);
}

IssueChartFilter filter(const FilterFields &fields)
{
    // The assignee ids are passed as a plain list, not as a set like the others, so their order
    // and repeats reach the filter. The equality rows depend on that.
    return IssueChartFilter(FlatSet<qint64>(fields.userIds), FlatSet<qint64>(fields.roomIds), fields.assigneeUserIds,
                            enums<IssueType>(fields.issueTypes), enums<IssueStatus>(fields.issueStatuses),
                            enums<TextMessagePriority>(fields.priorities), fields.includeIssuesWithoutAssignees);
}

// An issue of type Task, status ToDo and priority Normal unless a row says otherwise.
TextMessageProperties issue(const QList<qint64> &assignees, int type = 1, int status = 2, int priority = 3)
{
    // The constructor takes the priority first, while the helper takes it last, after type and
    // status. Arguments that no row varies get neutral values.
    return TextMessageProperties(TextMessagePriority::fromInt(priority), 0, TextMessageReadTimestamps(),
                                 IssueType::fromInt(type), IssueStatus::fromInt(status), FlatSet<qint64>(assignees),
                                 DateTimeDuration(), -1, TextMessageUserReactions());
}

} // namespace

class IssueChartFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void matches_data()
    {
        QTest::addColumn<IssueChartFilter>("filter");
        QTest::addColumn<qint64>("author");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<TextMessageProperties>("properties");
        QTest::addColumn<bool>("expected");
        const IssueChartFilter any = filter({});
        QTest::newRow("empty filter, with assignees") << any << qint64(1) << qint64(2) << issue({4}) << true;
        QTest::newRow("empty filter, without assignees") << any << qint64(1) << qint64(2) << issue({}) << true;

        // The ids are given out of order on purpose; author 3 must still be found.
        const IssueChartFilter authors = filter({.userIds = {3, 1}});
        QTest::newRow("author listed") << authors << qint64(3) << qint64(2) << issue({}) << true;
        QTest::newRow("author not listed") << authors << qint64(2) << qint64(2) << issue({}) << false;
        const IssueChartFilter rooms = filter({.roomIds = {5}});
        QTest::newRow("room listed") << rooms << qint64(1) << qint64(5) << issue({}) << true;
        QTest::newRow("room not listed") << rooms << qint64(1) << qint64(6) << issue({}) << false;

        // With the flag set and no ids listed, only issues without assignees pass. With both left
        // out, as in the empty filter above, assignees do not matter at all.
        const IssueChartFilter onlyUnassigned = filter({.includeIssuesWithoutAssignees = true});
        QTest::newRow("flag only: without assignees") << onlyUnassigned << qint64(1) << qint64(2) << issue({}) << true;
        QTest::newRow("flag only: with assignees") << onlyUnassigned << qint64(1) << qint64(2) << issue({4}) << false;
        // One common id is enough: {3, 5} passes because of 5. Without the flag, an issue that has
        // no assignee fails as soon as a list is given.
        const IssueChartFilter assignedTo5 = filter({.assigneeUserIds = {5}});
        QTest::newRow("list: one of several") << assignedTo5 << qint64(1) << qint64(2) << issue({3, 5}) << true;
        QTest::newRow("list: none of them") << assignedTo5 << qint64(1) << qint64(2) << issue({3}) << false;
        QTest::newRow("list: without assignees") << assignedTo5 << qint64(1) << qint64(2) << issue({}) << false;
        // Flag and list together mean either one: no assignee at all, or at least one listed. The
        // ids are unsorted and repeated to show that neither disturbs the match.
        const IssueChartFilter assignedTo5OrNobody =
            filter({.assigneeUserIds = {9, 5, 5}, .includeIssuesWithoutAssignees = true});
        QTest::newRow("list and flag: without assignees")
            << assignedTo5OrNobody << qint64(1) << qint64(2) << issue({}) << true;
        QTest::newRow("list and flag: listed") << assignedTo5OrNobody << qint64(1) << qint64(2) << issue({5}) << true;
        QTest::newRow("list and flag: not listed")
            << assignedTo5OrNobody << qint64(1) << qint64(2) << issue({3}) << false;

        const IssueChartFilter statuses = filter({.issueStatuses = {2, 3}});
        QTest::newRow("status listed") << statuses << qint64(1) << qint64(2) << issue({}, 1, 3) << true;
        QTest::newRow("status Done not listed") << statuses << qint64(1) << qint64(2) << issue({}, 1, 5) << false;
        const IssueChartFilter types = filter({.issueTypes = {3, 7}});
        QTest::newRow("type listed") << types << qint64(1) << qint64(2) << issue({}, 7) << true;
        QTest::newRow("type not listed") << types << qint64(1) << qint64(2) << issue({}, 1) << false;
        // The last argument of issue() is the priority, so these two rows differ only in 0, which
        // is listed, against 3, which is not.
        const IssueChartFilter priorities = filter({.priorities = {0, 1}});
        QTest::newRow("priority listed") << priorities << qint64(1) << qint64(2) << issue({}, 1, 2, 0) << true;
        QTest::newRow("priority not listed") << priorities << qint64(1) << qint64(2) << issue({}, 1, 2, 3) << false;

        // By position: author 1, room 2, assignee 4, type 3, status 5, priority 0, flag off. The
        // second row changes only the priority to 1, so one failed condition has to outweigh six
        // that hold.
        const IssueChartFilter all = filter({{1}, {2}, {4}, {3}, {5}, {0}, false});
        QTest::newRow("every condition holds") << all << qint64(1) << qint64(2) << issue({4}, 3, 5, 0) << true;
        QTest::newRow("all but the priority") << all << qint64(1) << qint64(2) << issue({4}, 3, 5, 1) << false;
    }

    void matches()
    {
        // From here on the local variable hides the helper function filter() of the same name.
        QFETCH(IssueChartFilter, filter);
        QFETCH(qint64, author);
        QFETCH(qint64, room);
        QFETCH(TextMessageProperties, properties);
        QFETCH(bool, expected);
        QCOMPARE(filter.matches(author, room, properties), expected);
    }

    void equality_data()
    {
        QTest::addColumn<IssueChartFilter>("other");
        QTest::addColumn<bool>("equal");
        // Apart from the first three rows, each one changes a single field of these values, so a
        // field left out of the comparison makes its own row fail.
        const FilterFields base{{1, 2}, {3}, {4, 5}, {1}, {2}, {3}, true};
        QTest::newRow("same") << filter(base) << true;
        // As sets, {2, 1, 2} becomes {1, 2} and {3, 3} becomes {3}, so nothing differs from the
        // base.
        QTest::newRow("sets given in another order") << filter({{2, 1, 2}, {3, 3}, {4, 5}, {1}, {2}, {3}, true}) << true;
        // The assignee list is compared element by element, in order.
        QTest::newRow("assignees in another order") << filter({{1, 2}, {3}, {5, 4}, {1}, {2}, {3}, true}) << false;
        QTest::newRow("authors") << filter({{1}, {3}, {4, 5}, {1}, {2}, {3}, true}) << false;
        QTest::newRow("rooms") << filter({{1, 2}, {}, {4, 5}, {1}, {2}, {3}, true}) << false;
        QTest::newRow("types") << filter({{1, 2}, {3}, {4, 5}, {2}, {2}, {3}, true}) << false;
        QTest::newRow("statuses") << filter({{1, 2}, {3}, {4, 5}, {1}, {7}, {3}, true}) << false;
        QTest::newRow("priorities") << filter({{1, 2}, {3}, {4, 5}, {1}, {2}, {3, 4}, true}) << false;
        QTest::newRow("flag") << filter({{1, 2}, {3}, {4, 5}, {1}, {2}, {3}, false}) << false;
    }

    void equality()
    {
        QFETCH(IssueChartFilter, other);
        QFETCH(bool, equal);
        // Has to hold the same values as base in equality_data; otherwise the rows no longer
        // differ in just one field.
        const IssueChartFilter reference = filter({{1, 2}, {3}, {4, 5}, {1}, {2}, {3}, true});
        QCOMPARE(reference == other, equal);
        // Equal filters must have equal hashes whatever the seed. Hashes of different filters may
        // collide, so nothing is asserted about them.
        if (equal) {
            QCOMPARE(qHash(other, 0), qHash(reference, 0));
            QCOMPARE(qHash(other, 42), qHash(reference, 42));
        }
    }

    void keysAHash()
    {
        // Equal filters find the same cache entry, different ones do not.
        QHash<IssueChartFilter, int> cache;
        cache.insert(filter({.userIds = {2, 1}, .issueStatuses = {5}}), 1);
        // Once sorted, this is the same key as the line above, so it replaces the value 1 with 2.
        // The next insert differs in the flag alone and adds a second entry, which gives the size
        // of 2.
        cache.insert(filter({.userIds = {1, 2, 2}, .issueStatuses = {5}}), 2);
        cache.insert(filter({.userIds = {1, 2}, .issueStatuses = {5}, .includeIssuesWithoutAssignees = true}), 3);
        QCOMPARE(cache.size(), 2);
        QCOMPARE(cache.value(filter({.userIds = {1, 2}, .issueStatuses = {5}})), 2);
        QVERIFY(!cache.contains(filter({.userIds = {1, 2}})));
    }
};

QTEST_GUILESS_MAIN(IssueChartFilterTest)
#include "IssueChartFilterTest.moc"

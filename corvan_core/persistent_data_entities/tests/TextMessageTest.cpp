/*
 * Checks a single text message: what touch() changes, when a parent id counts as a parent, how
 * comparison and hasSameIds() differ, and what the setters and the debug text do. The tests start
 * from sampleMessage(), whose fields are known, and either change one field through
 * sampleWithChanged() or call a method and check that the remaining fields stayed as they were.
 */
#include "TextMessage.h"

#include <QDateTime>
#include <QTest>

// Needed for the TextMessage columns in comparison_data().
Q_DECLARE_METATYPE(TextMessage)

namespace {

// The reader list is the one variable part. The other properties are set to recognizable values,
// such as last edit 40, that touch() can then be shown to leave alone.
TextMessageProperties readBy(std::initializer_list<std::pair<qint64, qint64>> readers)
{
    TextMessageReadTimestamps readTimestamps;
    for (const auto &[userId, utcMillis] : readers)
        readTimestamps.insert(userId, utcMillis);
    TextMessageUserReactions reactions;
    reactions.setUserReaction(3, QStringLiteral("A"), 50);
    return TextMessageProperties(TextMessagePriority::High, 40, readTimestamps, IssueType::Bug, IssueStatus::Done,
                                 FlatSet<qint64>{8}, DateTimeDuration(1, 2), 6, reactions);
}

TextMessage sampleMessage()
{
    return TextMessage(10, 3, 2, 0, TextMessageType::Issue, TextMarkupType::TextMarkdown, QStringLiteral("Fix it"),
                       readBy({{3, 100}, {4, 200}}), 1000, 2000);
}

// sampleMessage() with the named field changed.
TextMessage sampleWithChanged(const QString &field)
{
    const TextMessage s = sampleMessage();
    // Changed values are written with their full type, such as qint64(11), because kept takes the
    // type deduced from changed, and a plain 11 would squeeze the kept 64-bit id into an int.
    const auto pick = [&](const char *name, auto changed, decltype(changed) kept) {
        return field == QLatin1String(name) ? changed : kept;
    };
    // The changes are kept small to show how fine the comparison is: the text differs in the case
    // of one letter, and the properties lose one of two readers. A name without a match returns a
    // message equal to the sample, so the names must agree with those in comparison_data().
    return TextMessage(pick("textMessageId", qint64(11), s.textMessageId()), pick("userId", qint64(4), s.userId()),
                       pick("roomId", qint64(5), s.roomId()),
                       pick("parentTextMessageId", qint64(9), s.parentTextMessageId()),
                       pick("textMessageType", TextMessageType(TextMessageType::Meeting), s.textMessageType()),
                       pick("textMarkupType", TextMarkupType(TextMarkupType::TextHtml), s.textMarkupType()),
                       pick("text", QStringLiteral("Fix It"), s.text()),
                       pick("properties", readBy({{3, 100}}), s.properties()),
                       pick("createdUtcMillis", qint64(1001), s.createdUtcMillis()),
                       pick("lastModifiedUtcMillis", qint64(2001), s.lastModifiedUtcMillis()));
}

TextMessage withParent(qint64 parentTextMessageId)
{
    return TextMessage(10, 3, 2, parentTextMessageId, TextMessageType::Regular, TextMarkupType::TextPlain, QString(),
                       TextMessageProperties(), 0, 0);
}

// Joins userId:utcMillis pairs, so one string comparison checks the number of readers, their ids
// and their times.
QString readers(const TextMessage &message)
{
    QStringList texts;
    const TextMessageReadTimestamps &readTimestamps = message.properties().textMessageReadTimestamps();
    for (auto it = readTimestamps.begin(); it != readTimestamps.end(); ++it)
        texts.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return texts.join(QLatin1Char(','));
}

} // namespace

class TextMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void touch()
    {
        TextMessage message = sampleMessage();
        // The clock cannot be set from here, so touch() is enclosed between two readings and its
        // time must lie between them, both ends included, as all three may fall in the same
        // millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        message.touch(7);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const qint64 now = message.lastModifiedUtcMillis();
        QVERIFY(now >= before && now <= after);
        // One instant for both, and the earlier readers are gone.
        QCOMPARE(readers(message), QStringLiteral("7:") + QString::number(now));

        // Nothing else changes, the last edit time included.
        const TextMessageProperties &p = message.properties();
        QCOMPARE(p.lastEditedUtcMillis(), 40);
        QVERIFY(p.priority() == TextMessagePriority::High);
        QVERIFY(p.issueType() == IssueType::Bug);
        QVERIFY(p.issueStatus() == IssueStatus::Done);
        QVERIFY(p.issueAssignees() == FlatSet<qint64>{8});
        QVERIFY(p.dateTimeDuration() == DateTimeDuration(1, 2));
        QCOMPARE(p.repliedToTextMessageId(), 6);
        // Compared with a fresh sample, as message itself has been modified.
        QVERIFY(p.textMessageUserReactions() == sampleMessage().properties().textMessageUserReactions());
        QCOMPARE(message.text(), sampleMessage().text());
        QCOMPARE(message.createdUtcMillis(), 1000);
        QVERIFY(message.hasSameIds(sampleMessage()));
    }

    // A parent exists from id 1 upwards. Zero and negative ids mean none, so a test for "not 0"
    // would fail the -1 and lowest rows.
    void hasParentTextMessage_data()
    {
        QTest::addColumn<qint64>("parentTextMessageId");
        QTest::addColumn<bool>("expected");
        QTest::newRow("0") << qint64(0) << false;
        QTest::newRow("-1") << qint64(-1) << false;
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << false;
        QTest::newRow("1") << qint64(1) << true;
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << true;
    }

    void hasParentTextMessage()
    {
        QFETCH(qint64, parentTextMessageId);
        QFETCH(bool, expected);
        // The static form takes a bare id and the member form uses the id of the message. Both run
        // on each row, so they cannot drift apart.
        QCOMPARE(TextMessage::hasParentTextMessage(parentTextMessageId), expected);
        QCOMPARE(withParent(parentTextMessageId).hasParentTextMessage(), expected);
    }

    // The rows fall into two groups. Changing one of the four ids breaks both equality and
    // hasSameIds(), while changing another field breaks equality alone. In the last row a null
    // message has the same ids as one built with zeros, so hasSameIds() does not tell null from a
    // value.
    void comparison_data()
    {
        QTest::addColumn<TextMessage>("reference");
        QTest::addColumn<TextMessage>("other");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("sameIds");
        QTest::newRow("same") << sampleMessage() << sampleMessage() << true << true;
        for (const char *field : {"textMessageId", "userId", "roomId", "parentTextMessageId"})
            QTest::newRow(field) << sampleMessage() << sampleWithChanged(field) << false << false;
        for (const char *field : {"textMessageType", "textMarkupType", "text", "properties", "createdUtcMillis",
                                  "lastModifiedUtcMillis"})
            QTest::newRow(field) << sampleMessage() << sampleWithChanged(field) << false << true;
        // A null message differs from a value message holding the null fields.
        QTest::newRow("null against zeros")
            << TextMessage()
            << TextMessage(0, 0, 0, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QString(),
                           TextMessageProperties(), 0, 0)
            << false << true;
    }

    void comparison()
    {
        QFETCH(TextMessage, reference);
        QFETCH(TextMessage, other);
        QFETCH(bool, equal);
        QFETCH(bool, sameIds);
        // Run in both directions, since the null row has operands of different kinds and the
        // result must not depend on which is on the left.
        QCOMPARE(reference != other, !equal);
        QCOMPARE(other != reference, !equal);
        QCOMPARE(reference.hasSameIds(other), sameIds);
    }

    // The setters run one after another on one message, and the result is compared as a whole with
    // one built directly. A setter that also touched another field, such as the time of creation,
    // would show up as a difference.
    void settersChangeOnlyTheirField()
    {
        TextMessage message = sampleMessage();
        message.setText(QStringLiteral("Fixed"));
        message.setTextMarkupType(TextMarkupType::TextCode);
        message.setTextMessageType(TextMessageType::Meeting);
        message.setLastModifiedUtcMillis(3000);
        const TextMessage expected(10, 3, 2, 0, TextMessageType::Meeting, TextMarkupType::TextCode,
                                   QStringLiteral("Fixed"), sampleMessage().properties(), 1000, 3000);
        // Written as a negated != so that it uses the same operator as comparison(). The message
        // text is printed on failure, because the condition alone would not show which field is
        // wrong.
        QVERIFY2(!(message != expected), qPrintable(message.toString()));
    }

    void debugText()
    {
        QCOMPARE(TextMessage().toString(), QStringLiteral("TextMessage[Null]"));
        const TextMessage message(10, 3, 2, 9, TextMessageType::Issue, TextMarkupType::TextMarkdown,
                                  QStringLiteral("Fix it"), TextMessageProperties(), 1000, 2000);
        // The part for the properties is taken from their own toString(), so a change in that
        // format is caught by the properties test and does not break this one.
        QCOMPARE(message.toString(),
                 QStringLiteral("TextMessage[m_textMessageId=10, m_userId=3, m_roomId=2, m_parentTextMessageId=9, "
                                "m_textMessageType.name()=Issue, m_textMarkupType.name()=TextMarkdown, m_text=Fix it, "
                                "m_properties=")
                     + TextMessageProperties().toString()
                     + QStringLiteral(", m_createdUtcMillis=1000, m_lastModifiedUtcMillis=2000]"));
    }
};

QTEST_GUILESS_MAIN(TextMessageTest)
#include "TextMessageTest.moc"

// links: persistent_data_entities
// Feeds arbitrary bytes to the readers of the stored and sent message blobs
// (properties with read marks, meeting date-time and reactions; discussion
// charts; unread summaries) and checks that whatever they read writes back
// to bytes that read as the same value, and that a reaction change leaves
// the groups sound.
#include "DiscussionChart.h"
#include "TextMessageProperties.h"
#include "UnreadTextMessagesSummary.h"
#include "FuzzSupport.h"

namespace {

// No empty group, largest group first, each group oldest first.
bool isSound(const TextMessageUserReactions &reactions)
{
    const QList<TextMessageUserReactions::Group> &groups = reactions.groups();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const TextMessageUserReactions::Group &group = groups.at(g);
        if (group.isEmpty() || (g > 0 && groups.at(g - 1).size() < group.size()))
            return false;
        for (qsizetype e = 1; e < group.size(); ++e) {
            if (group.at(e - 1).utcMillis() > group.at(e).utcMillis())
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const TextMessageProperties properties = TextMessageProperties::fromByteArray(input);
    check(TextMessageProperties::fromByteArray(properties.toByteArray()) == properties);
    check(TextMessageProperties::textMessageReadTimestampsFromByteArray(input)
          == properties.textMessageReadTimestamps());
    (void)properties.toString();

    const TextMessageReadTimestamps readTimestamps = TextMessageReadTimestamps::fromByteArray(input);
    check(readTimestamps.toByteArray().size() <= input.size());
    check(TextMessageReadTimestamps::fromByteArray(readTimestamps.toByteArray()) == readTimestamps);

    const DateTimeDuration dateTimeDuration = DateTimeDuration::fromByteArray(input);
    check(DateTimeDuration::fromByteArray(dateTimeDuration.toByteArray()) == dateTimeDuration);
    (void)dateTimeDuration.toDebugString();

    TextMessageUserReactions reactions = TextMessageUserReactions::fromByteArray(input);
    check(TextMessageUserReactions::fromByteArray(reactions.toByteArray()) == reactions);
    if (size > 0) {
        // A user and a text taken from the input, so changes meet its entries.
        const qint64 userId = static_cast<qint8>(data[0]);
        const QString text = size > 1 ? QString::fromUtf8(input.mid(1, data[1] % 4)) : QString();
        reactions.setUserReaction(userId, text, static_cast<qint64>(size));
        // A set reaction always tidies the groups; a withdrawal without an
        // entry, or a negative user, leaves the decoded groups as they were.
        if (userId >= 0 && !text.isEmpty())
            check(isSound(reactions));
    }

    const DiscussionChart chart = DiscussionChart::fromByteArray(input);
    const QByteArray chartBytes = chart.toByteArray();
    check(chart.isNull() == chartBytes.isEmpty());
    check(DiscussionChart::fromByteArray(chartBytes).toByteArray() == chartBytes);

    const UnreadTextMessagesSummary summary = UnreadTextMessagesSummary::fromByteArray(input);
    const QByteArray summaryBytes = summary.toByteArray();
    check(summary.isNull() == summaryBytes.isEmpty());
    check(UnreadTextMessagesSummary::fromByteArray(summaryBytes).toByteArray() == summaryBytes);
    return 0;
}

#pragma once

#include "TestDataPopulator.h"

#include <QHash>
#include <QList>

#include <memory>

namespace initial_data_filler_impl {

class TextSource;

// Creates the text messages, spread over the past year, most of them in a
// few busy rooms, many as answers in discussions.
class TextMessagePopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit TextMessagePopulator(TestDataFillerContext *context);
    ~TextMessagePopulator() override;

    Q_INVOKABLE void createNextTextMessages();

private:
    void onBatchTimer() override { createNextTextMessages(); }
    void startWork() override;
    bool isComplete() const override;
    void createItem() override;
    void createTextMessage(int number, const QString &text);
    qint64 randomRoomId() const;
    qint64 randomParentTextMessageId(qint64 roomId);
    QList<qint64> randomRoomMemberIds(qint64 roomId, int min, int max);
    void addTopLevelTextMessage(qint64 roomId, qint64 textMessageId);

    std::unique_ptr<TextSource> m_textSource;
    int m_numberOfTextMessagesBegun = 0;
    QHash<qint64, QList<qint64>> m_recentTopLevelTextMessageIdsByRoomId;
    QHash<qint64, QList<qint64>> m_recentDiscussionIdsByRoomId;
    QList<qint64> m_roomIds;
};

} // namespace initial_data_filler_impl

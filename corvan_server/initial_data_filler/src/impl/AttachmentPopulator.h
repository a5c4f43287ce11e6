#pragma once

#include "CyclicList.h"
#include "TestDataPopulator.h"

#include <QFileInfo>
#include <QList>

namespace initial_data_filler_impl {

// Attaches the sample files, one after the other, to random text messages,
// with the file stored as uploaded.
class AttachmentPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit AttachmentPopulator(TestDataFillerContext *context);

    Q_INVOKABLE void createNextAttachments();

    void createAttachment(qint64 textMessageId);
    // -1 when no room holds a message.
    qint64 randomTextMessageId();

private:
    void onBatchTimer() override { createNextAttachments(); }
    void startWork() override;
    bool isComplete() const override;
    void createItem() override;

    CyclicList<QFileInfo> m_attachmentFiles;
    QList<qint64> m_candidateRoomIds;
};

} // namespace initial_data_filler_impl

#pragma once

#include "TestDataPopulator.h"

#include <QList>
#include <QPair>

namespace initial_data_filler_impl {

// Creates private rooms between random pairs of users, about the
// configured number per user.
class PrivateRoomPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit PrivateRoomPopulator(TestDataFillerContext *context);

    Q_INVOKABLE void createNextPrivateRooms();

private:
    void onBatchTimer() override { createNextPrivateRooms(); }
    void startWork() override;
    bool isComplete() const override;
    void createItem() override;

    QList<QPair<qint64, qint64>> m_userIdPairs;
};

} // namespace initial_data_filler_impl

#pragma once

#include "TestDataPopulator.h"

#include <QStringList>

class UserToRoomRelationSet;

namespace initial_data_filler_impl {

// Creates the public rooms with names from the name files, each with a
// random set of members.
class PublicRoomPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit PublicRoomPopulator(TestDataFillerContext *context);

    Q_INVOKABLE void createNextPublicRooms();

private:
    void onBatchTimer() override { createNextPublicRooms(); }
    void startWork() override;
    bool isComplete() const override;
    void createItem() override;
    void loadPublicRoomNames();
    void createPublicRoom(const QString &name);
    UserToRoomRelationSet randomUsers(qint64 roomId);

    QStringList m_publicRoomNames;
    int m_minUsers = 0;
    int m_maxUsers = 0;
};

} // namespace initial_data_filler_impl

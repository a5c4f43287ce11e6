#pragma once

#include <QObject>

namespace initial_data_filler_impl {

class TestDataFillerContext;

// Fills an empty database with generated test data in five stages, one
// after the other: users, private rooms, public rooms, text messages,
// attachments. Lives until the process ends.
class InitialTestDataFiller : public QObject
{
public:
    explicit InitialTestDataFiller(TestDataFillerContext *context);

    void start();

    void onUserPopulatorDone();
    void onPrivateRoomPopulatorDone();
    void onPublicRoomPopulatorDone();
    void onTextMessagePopulatorDone();
    void onAttachmentPopulatorDone();

private:
    template<typename Populator>
    void startPopulator(void (InitialTestDataFiller::*onDone)());

    TestDataFillerContext *m_context;
};

} // namespace initial_data_filler_impl

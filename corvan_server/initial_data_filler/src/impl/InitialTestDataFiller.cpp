/*
 * Runs the stages as a chain in which the done() signal of one populator starts the next. The
 * order matters: rooms draw their members from the users, text messages go into the rooms, and
 * attachments hang on the text messages. Each populator is constructed only when its turn comes,
 * so its constructor already sees what the earlier stages created.
 */
#include "InitialTestDataFiller.h"

#include "AttachmentPopulator.h"
#include "PrivateRoomPopulator.h"
#include "PublicRoomPopulator.h"
#include "TextMessagePopulator.h"
#include "UserPopulator.h"

#include <QDebug>

namespace initial_data_filler_impl {

InitialTestDataFiller::InitialTestDataFiller(TestDataFillerContext *context)
    : QObject(nullptr)
    , m_context(context)
{
}

template<typename Populator>
void InitialTestDataFiller::startPopulator(void (InitialTestDataFiller::*onDone)())
{
    // Deletes itself once done.
    auto *populator = new Populator(m_context);
    // Connected before the start, so that no done() can be missed.
    connect(populator, &TestDataPopulator::done, this, onDone);
    populator->startAndDeleteLaterWhenDone();
}

void InitialTestDataFiller::start()
{
    startPopulator<UserPopulator>(&InitialTestDataFiller::onUserPopulatorDone);
}

void InitialTestDataFiller::onUserPopulatorDone()
{
    startPopulator<PrivateRoomPopulator>(&InitialTestDataFiller::onPrivateRoomPopulatorDone);
}

void InitialTestDataFiller::onPrivateRoomPopulatorDone()
{
    startPopulator<PublicRoomPopulator>(&InitialTestDataFiller::onPublicRoomPopulatorDone);
}

void InitialTestDataFiller::onPublicRoomPopulatorDone()
{
    startPopulator<TextMessagePopulator>(&InitialTestDataFiller::onTextMessagePopulatorDone);
}

void InitialTestDataFiller::onTextMessagePopulatorDone()
{
    startPopulator<AttachmentPopulator>(&InitialTestDataFiller::onAttachmentPopulatorDone);
}

void InitialTestDataFiller::onAttachmentPopulatorDone()
{
    qDebug() << "*** DONE ***";
}

} // namespace initial_data_filler_impl

#pragma once

#include <QByteArray>

namespace initial_data_filler_impl {

// The PNG pictures of the accounts a first start creates, compiled into the
// program; an unreadable one stays empty.
struct InitialUserPictures
{
    InitialUserPictures();

    QByteArray adminPicture;
    QByteArray bobPicture;
    QByteArray alicePicture;
};

// Read on the first call, kept until the process ends.
const InitialUserPictures &initialUserPictures();

} // namespace initial_data_filler_impl

/*
 * Loads the pictures of the initial accounts from the program's resources, once, and shares them
 * through one object.
 */
#include "InitialUserPictures.h"

#include "FileUtil.h"

#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerInitialUserPictures()
{
    Q_INIT_RESOURCE(initial_data_filler_resources);
}

namespace initial_data_filler_impl {

InitialUserPictures::InitialUserPictures()
{
    // Registration comes first, because the ":/" paths below need it.
    registerInitialUserPictures();
    const QString prefix = QStringLiteral(":/initial_data_filler/");
    FileUtil::readAll(prefix + QStringLiteral("/admin-user-picture.png"), &adminPicture);
    FileUtil::readAll(prefix + QStringLiteral("/bob-user-picture.png"), &bobPicture);
    FileUtil::readAll(prefix + QStringLiteral("/alice-user-picture.png"), &alicePicture);
}

const InitialUserPictures &initialUserPictures()
{
    // C++ constructs this static once, even when several threads make the first call together.
    static const InitialUserPictures pictures;
    return pictures;
}

} // namespace initial_data_filler_impl

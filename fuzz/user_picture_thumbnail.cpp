// links: engine_impl storage_impl storage_cache
// Feeds arbitrary bytes to the thumbnail of a user's picture, as any user
// may send them. Checks that the thumbnail is none or a 64 x 64 JPEG.
#include "FuzzSupport.h"
#include "PermissionsFixture.h"
#include "UserPictureEngine.h"
#include "UserPictureProperties.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    static PermissionsFixture *fixture = [] {
        auto *f = new PermissionsFixture();
        f->addUser(1);
        return f;
    }();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    UserPictureEngine *pictures = fixture->engine->userPictureEngine();
    pictures->createOrUpdateUserPicture(1, input, UserPictureProperties());
    const QByteArray thumbnail = pictures->userPictureThumbnail(1);
    if (thumbnail.isEmpty())
        return 0;
    QBuffer buffer;
    buffer.setData(thumbnail);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    check(reader.read().size() == QSize(64, 64));
    return 0;
}

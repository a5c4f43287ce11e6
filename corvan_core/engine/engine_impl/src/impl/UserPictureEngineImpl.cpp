#include "UserPictureEngineImpl.h"

#include "Engine.h"
#include "EngineError.h"
#include "ModificationTime.h"
#include "Storage.h"
#include "UserDao.h"
#include "UserEngine.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDao.h"
#include "UserPictureDeletedEngineEvent.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QColorSpace>
#include <QDateTime>
#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace engine_impl {

namespace {

constexpr int UserPictureEngineThumbnailSide = 64;
// The largest picture a thumbnail is made of: a small file can declare a
// huge image, so the header's size decides before any pixel is decoded.
constexpr qint64 UserPictureEngineMaxPixels = 2048 * 2048;
// Whatever the header said, no decoder allocates more than this (MiB).
constexpr int UserPictureEngineDecodeLimitMiB = 64;

// Each scan of a progressive JPEG walks every block of the image again, and
// a scan of nothing but one run of empty blocks takes a few bytes: a picture
// of 4 MiB could hold a quarter of a million of them. Encoders write at most
// a few dozen (libjpeg's scripts 2 + 4 per component).
constexpr int UserPictureEngineMaxJpegScans = 64;

// What a PNG's compressed texts and colour profile may inflate to, all
// together: libpng inflates each of up to a thousand chunks to 8 MB before
// anything else, and Qt copies the texts again, so a picture of a few KiB
// could take gigabytes. Real pictures carry a few KiB of them.
constexpr qint64 UserPictureEngineMaxInflatedMetadata = 1024 * 1024;

// The size a zlib stream inflates to, counted up to one past limit.
qint64 userPictureEngineInflatedSize(QByteArrayView stream, qint64 limit)
{
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return limit + 1;
    char output[16 * 1024];
    inflater.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    inflater.avail_in = uInt(stream.size());
    qint64 produced = 0;
    int result = Z_OK;
    while (result == Z_OK && produced <= limit) {
        inflater.next_out = reinterpret_cast<Bytef *>(output);
        inflater.avail_out = uInt(sizeof(output));
        result = inflate(&inflater, Z_NO_FLUSH);
        produced += qint64(sizeof(output) - inflater.avail_out);
    }
    inflateEnd(&inflater);
    return produced;
}

// What is left to spend on a picture's PNG metadata: the bytes its
// compressed chunks may still inflate to, and the chunks still to walk. An
// icon's PNG entries share one, since entries may point into each other:
// no more chunks are walked than the picture could hold once.
struct UserPictureEnginePngBudget
{
    explicit UserPictureEnginePngBudget(const QByteArray &imageData) : chunks(imageData.size() / 12 + 1) {}

    qint64 inflated = UserPictureEngineMaxInflatedMetadata;
    qint64 chunks;
};

// False when the PNG's compressed texts (zTXt, compressed iTXt) and colour
// profile (iCCP) inflate past what the budget has left, or its chunks
// outnumber it; true for bytes that are no PNG. The chunks are walked as
// libpng reads them, up to IEND.
bool userPictureEnginePngMetadataFits(QByteArrayView png, UserPictureEnginePngBudget *budget)
{
    if (!png.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)))
        return true;
    qsizetype at = 8;
    while (png.size() - at >= 12) {
        if (--budget->chunks < 0)
            return false;
        const quint32 length = qFromBigEndian<quint32>(png.data() + at);
        if (length > quint64(png.size() - at - 12))
            break;
        const QByteArrayView type = png.sliced(at + 4, 4);
        const QByteArrayView data = png.sliced(at + 8, length);
        at += 12 + qsizetype(length);
        if (type == "IEND")
            break;
        const bool isText = type == "zTXt" || type == "iCCP";
        if (!isText && type != "iTXt")
            continue;
        // Keyword, its NUL, then the compression method (and for iTXt the
        // flag before it, a language tag and a translated keyword after).
        const qsizetype keywordEnd = data.indexOf('\0');
        qsizetype streamStart = -1;
        if (keywordEnd < 0) {
            continue;
        } else if (isText) {
            streamStart = keywordEnd + 2;
        } else if (keywordEnd + 3 <= data.size() && data[keywordEnd + 1] != '\0') {
            const qsizetype languageEnd = data.indexOf('\0', keywordEnd + 3);
            const qsizetype translatedEnd = languageEnd < 0 ? -1 : data.indexOf('\0', languageEnd + 1);
            if (translatedEnd >= 0)
                streamStart = translatedEnd + 1;
        }
        if (streamStart < 0 || streamStart > data.size())
            continue;
        budget->inflated -= userPictureEngineInflatedSize(data.sliced(streamStart), budget->inflated);
        if (budget->inflated < 0)
            return false;
    }
    return true;
}

// The scans of a JPEG, counted the way its decoder finds them (segments
// skipped by their lengths, entropy-coded data up to the next marker), up
// to one past the bound; 0 for bytes that are no JPEG.
int userPictureEngineJpegScans(const QByteArray &imageData)
{
    const auto *bytes = reinterpret_cast<const uchar *>(imageData.constData());
    const qsizetype size = imageData.size();
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;
    int scans = 0;
    qsizetype at = 2;
    while (scans <= UserPictureEngineMaxJpegScans) {
        const void *next = at < size ? std::memchr(bytes + at, 0xFF, size_t(size - at)) : nullptr;
        if (!next)
            break;
        at = static_cast<const uchar *>(next) - bytes + 1;
        while (at < size && bytes[at] == 0xFF)
            ++at;
        if (at >= size)
            break;
        const uchar marker = bytes[at++];
        // Stuffed data, restarts, TEM and SOI carry no length.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0xD9 || at + 2 > size)
            break;
        if (marker == 0xDA)
            ++scans;
        at += (qsizetype(bytes[at]) << 8) | bytes[at + 1];
    }
    return scans;
}

// An icon's directory gives each entry's size in a byte, but an entry may be
// a whole PNG, decoded at the size its own header declares: that one decides,
// and its metadata is inflated as a PNG's, all entries' within one budget.
// True for bytes that are no icon.
bool userPictureEngineIconEntriesFit(const QByteArray &imageData)
{
    const auto *bytes = reinterpret_cast<const uchar *>(imageData.constData());
    const qsizetype size = imageData.size();
    // The icon decoder's own test: reserved 0, type icon (1) or cursor (2).
    if (size < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[3] != 0 || (bytes[2] != 1 && bytes[2] != 2))
        return true;
    const int entries = qFromLittleEndian<quint16>(bytes + 4);
    UserPictureEnginePngBudget budget(imageData);
    for (int entry = 0; entry < entries && 6 + 16 * qsizetype(entry + 1) <= size; ++entry) {
        const qsizetype offset = qFromLittleEndian<quint32>(bytes + 6 + 16 * entry + 12);
        if (offset > size - 24 || std::memcmp(bytes + offset, "\x89PNG\r\n\x1A\n", 8) != 0)
            continue;
        if (!userPictureEnginePngMetadataFits(QByteArrayView(imageData).sliced(offset), &budget))
            return false;
        // Unsigned: two sides of up to 2^32 - 1 overflow a signed product.
        const quint64 width = qFromBigEndian<quint32>(bytes + offset + 16);
        const quint64 height = qFromBigEndian<quint32>(bytes + offset + 20);
        if (width * height > quint64(UserPictureEngineMaxPixels))
            return false;
    }
    return true;
}

// Read straight at thumbnail size where the format can (JPEG scales while
// decoding, PNG row by row), so no full-size image is held or scaled.
QImage userPictureEngineThumbnailImage(const QByteArray &imageData)
{
    QBuffer buffer;
    buffer.setData(imageData);
    buffer.open(QIODevice::ReadOnly);
    // Process-wide, set once: thumbnails are made on several threads.
    static const bool isLimited = [] {
        QImageReader::setAllocationLimit(UserPictureEngineDecodeLimitMiB);
        return true;
    }();
    Q_UNUSED(isLimited);
    // Before the size: reading a PNG's header inflates its metadata.
    UserPictureEnginePngBudget budget(imageData);
    if (!userPictureEnginePngMetadataFits(imageData, &budget))
        return QImage();
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > UserPictureEngineMaxPixels)
        return QImage();
    if (userPictureEngineJpegScans(imageData) > UserPictureEngineMaxJpegScans)
        return QImage();
    if (!userPictureEngineIconEntriesFit(imageData))
        return QImage();
    reader.setScaledSize(QSize(UserPictureEngineThumbnailSide, UserPictureEngineThumbnailSide));
    return reader.read();
}

// Reads nothing but its argument, so it runs on any thread.
QByteArray userPictureEngineThumbnail(const QByteArray &imageData)
{
    const QImage image = userPictureEngineThumbnailImage(imageData);
    if (image.isNull())
        return QByteArray();
    // A reader that cannot scale gives the image as it is.
    const QImage scaled = image.size() == QSize(UserPictureEngineThumbnailSide, UserPictureEngineThumbnailSide)
                              ? image
                              : image.scaled(UserPictureEngineThumbnailSide, UserPictureEngineThumbnailSide,
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Only the pixels, in sRGB: Qt writes an image's texts and colour
    // profile into the JPEG, and a picture's can be megabytes, decoded from
    // a few bytes, for a thumbnail of a few KiB.
    QImage pixels = scaled;
    if (pixels.colorSpace().isValid())
        pixels.convertToColorSpace(QColorSpace::SRgb);
    QImage bare(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), pixels.format());
    bare.setColorTable(pixels.colorTable());
    QByteArray thumbnail;
    QBuffer buffer(&thumbnail);
    buffer.open(QIODevice::WriteOnly);
    if (!bare.save(&buffer, "JPEG", -1))
        thumbnail.clear();
    return thumbnail;
}

} // namespace

UserPictureEngineImpl::UserPictureEngineImpl(Storage *storage, Engine *engine)
    : UserPictureEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void UserPictureEngineImpl::createOrUpdateUserPicture(const UserPicture &userPicture)
{
    forgetThumbnail(userPicture.userId());
    if (m_storage->userDao()->selectUserByUserId(userPicture.userId()).isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(userPicture.userId());
        return;
    }
    UserPictureDao *dao = m_storage->userPictureDao();
    // -1 without a stored picture.
    const qint64 previous = dao->selectLastModifiedByUserId(userPicture.userId());
    const UserPicture written(userPicture.userId(), userPicture.imageData(), userPicture.properties(),
                              userPicture.createdUtcMillis(),
                              previous < 0 ? userPicture.lastModifiedUtcMillis()
                                           : ModificationTime::after(previous, userPicture.lastModifiedUtcMillis()));
    dao->insertOrReplaceUserPicture(written);
    emit engineEvent(UserPictureChangedEngineEvent(written));
}

void UserPictureEngineImpl::createOrUpdateUserPicture(qint64 userId, const QByteArray &imageData,
                                                      const UserPictureProperties &properties)
{
    forgetThumbnail(userId);
    if (m_storage->userDao()->selectUserByUserId(userId).isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(userId);
        return;
    }
    // Only the time: the stored blob may be 4 MiB.
    const qint64 created = m_storage->userPictureDao()->selectCreatedUtcMillisByUserId(userId);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    createOrUpdateUserPicture(UserPicture(userId, imageData, properties, created < 0 ? now : created, now));
}

void UserPictureEngineImpl::deleteUserPictureByUserId(qint64 userId)
{
    forgetThumbnail(userId);
    m_storage->userPictureDao()->deleteUserPictureByUserId(userId);
    emit engineEvent(UserPictureDeletedEngineEvent(userId));
}

UserPicture UserPictureEngineImpl::findUserPictureByUserId(qint64 userId)
{
    return m_storage->userPictureDao()->selectUserPictureByUserId(userId);
}

QByteArray UserPictureEngineImpl::userPictureThumbnail(qint64 userId)
{
    const UserPictureThumbnailSource source = userPictureThumbnailSource(userId);
    if (source.isMade())
        return source.thumbnail();
    const QByteArray thumbnail = source.make();
    keepUserPictureThumbnail(source, thumbnail);
    return thumbnail;
}

QByteArray UserPictureEngineImpl::userPictureIdToLastModifiedMapByUserIds(const FlatSet<qint64> &userIds)
{
    return m_storage->userPictureDao()->selectLastModifiedByUserIds(userIds);
}

qint64 UserPictureEngineImpl::userPictureLastModifiedByUserId(qint64 userId)
{
    return m_storage->userPictureDao()->selectLastModifiedByUserId(userId);
}

qint64 UserPictureEngineImpl::userPictureCount()
{
    return m_storage->userPictureDao()->countUserPictures();
}

UserPictureThumbnailSource UserPictureEngineImpl::userPictureThumbnailSource(qint64 userId)
{
    const auto cached = m_thumbnailsByUserId.constFind(userId);
    if (cached != m_thumbnailsByUserId.cend())
        return UserPictureThumbnailSource(userId, *cached);
    if (m_engine->userEngine()->findUserByUserId(userId).isNull())
        return UserPictureThumbnailSource(userId, QByteArray());
    const UserPicture picture = findUserPictureByUserId(userId);
    if (picture.isNull()) {
        m_thumbnailsByUserId.insert(userId, QByteArray());
        return UserPictureThumbnailSource(userId, QByteArray());
    }
    // Sources taken of one picture share its version, so whichever is made
    // first is kept.
    auto version = m_pictureVersionsByUserId.find(userId);
    if (version == m_pictureVersionsByUserId.end())
        version = m_pictureVersionsByUserId.insert(userId, ++m_lastPictureVersion);
    return UserPictureThumbnailSource(userId, picture.imageData(), *version, &userPictureEngineThumbnail);
}

void UserPictureEngineImpl::keepUserPictureThumbnail(const UserPictureThumbnailSource &source,
                                                     const QByteArray &thumbnail)
{
    if (source.isMade())
        return;
    const auto version = m_pictureVersionsByUserId.constFind(source.userId());
    if (version == m_pictureVersionsByUserId.cend() || *version != source.pictureVersion())
        return;
    m_pictureVersionsByUserId.erase(version);
    m_thumbnailsByUserId.insert(source.userId(), thumbnail);
}

void UserPictureEngineImpl::forgetAllThumbnails()
{
    m_thumbnailsByUserId.clear();
    m_pictureVersionsByUserId.clear();
}

void UserPictureEngineImpl::forgetThumbnail(qint64 userId)
{
    m_thumbnailsByUserId.remove(userId);
    // A thumbnail being made of the old picture is no longer kept.
    m_pictureVersionsByUserId.remove(userId);
}

} // namespace engine_impl

// links: attachment_file_storage engine_impl storage_impl storage_cache
// An upload of 256 MiB in 1 MiB chunks through the attachment file storage,
// from the first chunk to the verified state (every chunk written
// unbuffered and flushed, the progress marks, the SHA-1 of the finished
// file off the main thread), next to writing the same bytes to a new file
// in the same folder and hashing it by reading it back. Prints both rates
// in MB/s and their ratio. Both are bound by the kernel's page cache, whose
// speed varies with the machine's load, so compare them interleaved:
//   taskset -c 6,7 bench_AttachmentUploadBench --benchmark_min_time=2 --benchmark_repetitions=3
//       --benchmark_enable_random_interleaving=true (one line)
#include "AttachmentDao.h"
#include "AttachmentUploadFile.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "EngineImpl.h"
#include "RateKeepingReporter.h"
#include "RoomDao.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TextMessageDao.h"
#include "UserDao.h"
#include "client_server_protocol/AppendAttachmentChunkRequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace attachment_upload_file;

constexpr qint64 AttachmentId = 1;

QTemporaryDir &benchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A server over an engine on a fresh database, with the uploader, a room,
// a message and the attachment being uploaded.
struct BenchUploadServer
{
    QTemporaryDir folder{benchFolder().filePath(QStringLiteral("server-XXXXXX"))};
    StorageCache *storage = storage_cache_impl::StorageCacheImpl::create(
        new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))), nullptr);
    engine_impl::EngineImpl engine{storage, nullptr};
    CorvanServer server{CorvanServerSettings(HostPort(), SslCertificate(), false,
                                             folder.filePath(QStringLiteral("attachments")), 60, 60),
                        &engine, nullptr};
    AttachmentFileStorage *files = AttachmentFileStorage::instance(&server);
    Attachment attachment{AttachmentId, 1, 1, AttachmentState::UploadFromClientToServerInProgress,
                          QStringLiteral("upload.bin"), FileSize, sha1(), AttachmentProperties(), 1000, 1000};
    QList<client_server_protocol::AppendAttachmentChunkRequest> requests;

    BenchUploadServer()
    {
        storage->userDao()->insertOrReplaceUser(User(1, QStringLiteral("uploader"), QStringLiteral("hash"),
                                                     UserStatus::Active, false, UserProperties(), 1000, 1000));
        storage->roomDao()->insertOrReplaceRoom(
            Room(1, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1000, 1000));
        storage->textMessageDao()->insertTextMessage(TextMessage(1, 1, 1, 0, TextMessageType::Regular,
                                                                 TextMarkupType::TextPlain, QString(),
                                                                 TextMessageProperties(), 1000, 1000));
        storage->attachmentDao()->insertAttachment(attachment);
        for (qint64 i = 0; i < ChunkCount; ++i) {
            ArgList args;
            args.appendInt32(qint32(i + 1));
            args.appendInt64(AttachmentId);
            args.appendInt64(i * ChunkSize);
            args.appendByteArray(chunks().at(i));
            requests.append(client_server_protocol::AppendAttachmentChunkRequest::fromArgs(args));
        }
    }

    // A storage of its own for each upload: the last one's pool would still
    // hold the deleted file open.
    void resetUpload()
    {
        files->deleteFile(AttachmentId);
        delete files;
        files = AttachmentFileStorage::instance(&server);
        storage->attachmentDao()->updateAttachment(attachment);
    }
    bool isVerified() const
    {
        return engine.attachmentEngine()->findAttachmentByAttachmentId(AttachmentId).attachmentState()
               == AttachmentState::ReadyForDownloadFromServerToClient;
    }
};

void BM_AttachmentUploadToVerified(benchmark::State &state)
{
    BenchUploadServer upload;
    for (auto _ : state) {
        state.PauseTiming();
        upload.resetUpload();
        state.ResumeTiming();
        for (const auto &request : upload.requests)
            upload.files->appendAttachmentChunk(request);
        while (!upload.isVerified())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!upload.isVerified())
        state.SkipWithError("The upload was not verified");
    state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_AttachmentUploadToVerified)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileWriteThenSha1(benchmark::State &state)
{
    const QString path = benchFolder().filePath(QStringLiteral("plain.bin"));
    QByteArray digest;
    for (auto _ : state) {
        // A new file each time, as each upload makes one.
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        if (!writeFlushed(path)) {
            state.SkipWithError("The file was not written");
            return;
        }
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QByteArray block(10 * ChunkSize, Qt::Uninitialized);
        for (qint64 read; (read = in.read(block.data(), block.size())) > 0;)
            hash.addData(QByteArrayView(block.constData(), read));
        digest = hash.result();
        benchmark::DoNotOptimize(digest);
    }
    if (digest != sha1())
        state.SkipWithError("Wrong digest");
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_FileWriteThenSha1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double upload = reporter.rate("BM_AttachmentUploadToVerified/real_time");
    const double plain = reporter.rate("BM_FileWriteThenSha1/real_time");
    if (upload > 0 && plain > 0)
        std::printf("upload to verified %.0f MB/s, file write and SHA-1 %.0f MB/s, ratio %.3f\n", upload / 1e6,
                    plain / 1e6, upload / plain);
    return 0;
}

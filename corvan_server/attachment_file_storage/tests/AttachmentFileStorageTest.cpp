/*
 * Tests, on a real disk, how attachment files are laid out, written, imported, moved, read and
 * removed. The test methods act through the storage, or through engine events that reach it, and
 * then look at the folders directly. They build their own AttachmentStorageFixture with a server,
 * its storage and an engine, so no test depends on the files of another. Slots ending in _data
 * supply the rows that the slot of the same name reads with QFETCH. A restart is played by
 * replacing the fixture's server while its engine, and so the attachment records, live on; the
 * storage must then be fetched again from the new server.
 */
#include "AttachmentStorageFixture.h"
#include "LogCapture.h"
#include "TestApplication.h"
#include "RoomEngine.h"
#include "UserDeletedEngineEvent.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryFile>
#include <QTest>

#include <sys/stat.h>

// The file layout and the whole-file operations, on disk.
class AttachmentFileStorageTest : public QObject
{
    Q_OBJECT

private:
    // Every entry below the folder, relative to it, sorted; hidden ones too.
    static QStringList entriesBelow(const QString &folder)
    {
        // A folder that does not exist gives an empty list, just like an empty one, so callers
        // cannot tell the two apart from this result.
        QStringList entries;
        // Hidden entries count because a forgotten dot file would keep a folder from being removed
        // and must show up in the comparisons.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(QDir(folder).relativeFilePath(it.next()));
        // QDirIterator promises no order, so the lists can be compared with fixed ones only after
        // sorting.
        entries.sort();
        return entries;
    }

private slots:
    void instanceIsOnePerServer()
    {
        AttachmentStorageFixture f;
        QCOMPARE(AttachmentFileStorage::instance(f.server.get()), f.storage);
        // The server owns the storage as its QObject parent, so the storage dies with it. The
        // restart tests below depend on this when they replace the server.
        QCOMPARE(f.storage->parent(), f.server.get());
        QCOMPARE(f.storage->objectName(), QStringLiteral("attachment_file_storage_impl::AttachmentFileStorageImpl"));
    }

    void filePathFollowsTheHashOfTheId_data()
    {
        // The 40 hex digits of the hash are split 2/2/36: two folder levels and a file name,
        // without any extension.
        QTest::addColumn<qint64>("attachmentId");
        QTest::addColumn<QString>("relativePath");
        // SHA-1 of the id's 8 bytes, least significant first.
        QTest::newRow("1") << qint64(1) << "3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe";
        // The mirror image of id 1: its bytes are seven zeros and then 01, while those of id 1 are
        // 01 and then seven zeros. With the byte order reversed, the two rows would get each
        // other's path.
        QTest::newRow("high byte only") << qint64(0x0100000000000000) << "cb/47/3678976f425d6ec1339838f11011007ad27d";
        // Eight ff bytes, which read the same in either order; the row pins that negative ids are
        // hashed over their full width.
        QTest::newRow("-1") << qint64(-1) << "be/67/3e8a56eaa9d8c1d35064866701c11ef8e089";
    }
    void filePathFollowsTheHashOfTheId()
    {
        QFETCH(qint64, attachmentId);
        QFETCH(QString, relativePath);
        AttachmentStorageFixture f;
        QCOMPARE(f.storage->filePath(attachmentId), f.attachmentsDir + QLatin1Char('/') + relativePath);
        // Asking for a path only computes it; no folder is made until something is written.
        QVERIFY(!QFileInfo::exists(f.attachmentsDir));
    }

    void writeDeleteAndDirectories()
    {
        AttachmentStorageFixture f;
        // The parent of the attachments folder, so that the listings below also show whether that
        // folder itself is there.
        const QString storageDir = QFileInfo(f.attachmentsDir).absolutePath();
        // Deleting what was never written counts as success, which lets a deletion be repeated
        // without harm.
        QVERIFY(f.storage->deleteFile(1));
        // Empty content is valid here and makes an empty file, whereas importFile and moveFileAt
        // refuse an empty source.
        QVERIFY(f.storage->writeFile(1, QByteArray()));
        QCOMPARE(f.fileContent(1), QByteArray());
        // Writing again replaces the earlier content, unlike an import or a move, which leave an
        // existing file alone.
        QVERIFY(f.storage->writeFile(1, "content"));
        QVERIFY(f.storage->writeThumbnail(1, "png"));
        QVERIFY(f.storage->writeFile(2, "two"));
        // The full listing also proves that replacing the file left no temporary file behind.
        QCOMPARE(entriesBelow(storageDir),
                 QStringList({"attachments", "attachments/3d", "attachments/3d/a8",
                              "attachments/3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe",
                              "attachments/3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe_thumb.png", "attachments/b0",
                              "attachments/b0/aa",
                              "attachments/b0/aa/" + QFileInfo(f.storage->filePath(2)).fileName()}));

        // The thumbnail goes with its file, and the directories that held nothing else.
        QVERIFY(f.storage->deleteFile(1));
        // The four left are attachments, attachments/b0, attachments/b0/aa and the file of
        // attachment 2.
        QCOMPARE(entriesBelow(storageDir).size(), 4);
        QVERIFY(QFileInfo::exists(f.storage->filePath(2)));
        // The last file takes the attachments directory with it; writing comes back.
        QVERIFY(f.storage->deleteFile(2));
        QCOMPARE(entriesBelow(storageDir), QStringList());
        QVERIFY(f.storage->writeFile(2, "again"));
        QCOMPARE(f.fileContent(2), QByteArray("again"));
    }

    void deleteLeavesDirectoriesThatHoldAnything()
    {
        AttachmentStorageFixture f;
        QVERIFY(f.storage->writeFile(1, "content"));
        const QString dir = QFileInfo(f.storage->filePath(1)).absolutePath();
        // A hidden file is the hard case: a folder that looks empty in a plain listing still must
        // not be removed, nor its content with it.
        QFile hidden(dir + QStringLiteral("/.kept"));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        QVERIFY(f.storage->deleteFile(1));
        QVERIFY(!QFileInfo::exists(f.storage->filePath(1)));
        QVERIFY(hidden.exists());
    }

    void writersFailWhereTheDirectoryCannotBeMade()
    {
        AttachmentStorageFixture f;
        QVERIFY(QDir().mkpath(QFileInfo(f.attachmentsDir).absolutePath()));
        // A plain file under the folder's name makes every mkpath below it fail. Unlike taking
        // away permissions, this also works when the tests run as root.
        QFile blocker(f.attachmentsDir);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!f.storage->writeFile(1, "content"));
        QVERIFY(!f.storage->writeThumbnail(1, "png"));
        QTemporaryFile source;
        QVERIFY(source.open());
        source.write("source");
        QVERIFY(!f.storage->importFile(1, QSharedPointer<QFile>(new QFile(source.fileName()))));
    }

    void importFile_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("isTargetThere");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("copied") << QByteArray(3000000, 'x') << false << true << QByteArray(3000000, 'x');
        // The text "<no file>" is what the fixture's fileContent gives for a missing file, so the
        // row tells "nothing was created" apart from "an empty file was created".
        QTest::newRow("empty source") << QByteArray() << false << false << QByteArray("<no file>");
        // The target is written with "old" beforehand; the import must fail and leave those bytes
        // as they are.
        QTest::newRow("never overwrites") << QByteArray("new") << true << false << QByteArray("old");
    }
    void importFile()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, isTargetThere);
        QFETCH(bool, result);
        QFETCH(QByteArray, content);
        AttachmentStorageFixture f;
        if (isTargetThere)
            QVERIFY(f.storage->writeFile(1, "old"));
        QTemporaryFile sourceFile;
        QVERIFY(sourceFile.open());
        sourceFile.write(source);
        // The import reads through a second QFile opened by name, so bytes still in this object's
        // buffer would be missing from its copy.
        sourceFile.flush();
        auto shared = QSharedPointer<QFile>(new QFile(sourceFile.fileName()));
        QCOMPARE(f.storage->importFile(1, shared), result);
        QCOMPARE(f.fileContent(1), content);
        // An import copies, so the source stays with its owner; moveFileAt is the one that
        // consumes it.
        QVERIFY(QFileInfo::exists(sourceFile.fileName()));
        // Nothing but the file itself is left beside it.
        const QString dir = QFileInfo(f.storage->filePath(1)).absolutePath();
        // The condition groups as (result || isTargetThere) ? 1 : 0. One file is there after a
        // copy or when the old one was kept, and none after the refused empty source.
        QCOMPARE(entriesBelow(dir).size(), result || isTargetThere ? 1 : 0);
        // A refused empty source must not leave empty folders behind either.
        if (source.isEmpty())
            QVERIFY(!QFileInfo::exists(f.attachmentsDir));
        // A null pointer is an ordinary failure that returns false, not a precondition of the
        // caller.
        QVERIFY(!f.storage->importFile(2, QSharedPointer<QFile>()));
    }

    void moveFile_data()
    {
        QTest::addColumn<QByteArray>("source");
        // "target there", "folder blocked", "other file system" or empty.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("moved") << QByteArray(3000000, 'x') << QString() << true << QByteArray(3000000, 'x');
        // A rename cannot cross file systems, so this row asks for the same outcome where the
        // content has to be copied.
        QTest::newRow("from another file system")
            << QByteArray("shm") << "other file system" << true << QByteArray("shm");
        QTest::newRow("empty source") << QByteArray() << QString() << false << QByteArray("<no file>");
        QTest::newRow("never overwrites") << QByteArray("new") << "target there" << false << QByteArray("old");
        QTest::newRow("folder that cannot be made")
            << QByteArray("new") << "folder blocked" << false << QByteArray("<no file>");
    }
    // The incoming file becomes the attachment's by rename, the same file
    // on disk; the source is gone whatever the outcome.
    void moveFile()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, obstacle);
        QFETCH(bool, result);
        QFETCH(QByteArray, content);
        AttachmentStorageFixture f;
        // The incoming folder lies inside the attachments folder, which lets a finished file be
        // renamed into place instead of copied.
        QString sourceFolder = f.storage->incomingFolderPath();
        // Gives the id of the file system that holds the path, or -1 cast to dev_t when stat
        // fails.
        const auto deviceOf = [](const QString &path) {
            struct stat info = {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(-1);
        };
        if (obstacle == QLatin1String("other file system")) {
            // The folder has to exist before its device is asked for, as stat fails on a missing
            // path.
            QVERIFY(QDir().mkpath(f.attachmentsDir));
            const dev_t attachments = deviceOf(f.attachmentsDir);
            // Shared memory is preferred, and the temporary folder is the fallback when /dev/shm
            // has the same device as the attachments. If that one shares it too, the row is
            // skipped, since it would test a plain rename.
            sourceFolder = deviceOf(QStringLiteral("/dev/shm")) != attachments ? QStringLiteral("/dev/shm")
                                                                              : QDir::tempPath();
            if (deviceOf(sourceFolder) == attachments)
                QSKIP("no folder on another file system");
        }
        if (obstacle == QLatin1String("target there"))
            QVERIFY(f.storage->writeFile(1, "old"));
        if (obstacle == QLatin1String("folder blocked")) {
            // The usual incoming folder lies below the path that is about to become a plain file,
            // so the source has to be put elsewhere.
            sourceFolder = f.folder.path();
            QVERIFY(QDir().mkpath(QFileInfo(f.attachmentsDir).absolutePath()));
            QFile blocker(f.attachmentsDir);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir().mkpath(sourceFolder));
        QTemporaryFile sourceFile(sourceFolder + QStringLiteral("/part-XXXXXX"));
        QVERIFY(sourceFile.open() && sourceFile.write(source) == source.size() && sourceFile.flush());
        // The move now decides what happens to the file; otherwise QTemporaryFile would try to
        // remove that name itself when it is destroyed.
        sourceFile.setAutoRemove(false);
        // On Linux QTemporaryFile may keep its file without a name until fileName() is called, so
        // this has to come before the stat by path.
        const QString sourcePath = sourceFile.fileName();
        struct stat sourceStat = {};
        QCOMPARE(::stat(QFile::encodeName(sourcePath).constData(), &sourceStat), 0);

        // A static function on two paths: the move needs no storage object, only the target path
        // computed by one.
        QCOMPARE(AttachmentFileStorage::moveFileAt(sourcePath, f.storage->filePath(1)), result);
        QCOMPARE(f.fileContent(1), content);
        QVERIFY(!QFileInfo::exists(sourcePath));
        struct stat targetStat = {};
        // An equal inode number proves a rename and no copy. That holds only within one file
        // system, so the row from another one is left out.
        if (result && obstacle.isEmpty()) {
            QCOMPARE(::stat(QFile::encodeName(f.storage->filePath(1)).constData(), &targetStat), 0);
            QCOMPARE(targetStat.st_ino, sourceStat.st_ino);
        }
        if (!result && obstacle.isEmpty())
            QVERIFY(!QFileInfo::exists(f.storage->filePath(1)));
    }

    // Files a run left among the incoming ones go; nothing else does.
    void removeIncomingFiles()
    {
        AttachmentStorageFixture f;
        const QString incoming = f.storage->incomingFolderPath();
        // Being a direct child of the attachments folder, it sits beside the two-digit hash
        // folders, and the cleanup at start has to pass it by.
        QCOMPARE(QFileInfo(incoming).absolutePath(), f.attachmentsDir);
        QVERIFY(QDir().mkpath(incoming));
        for (const QString &name : {QStringLiteral("part-a1b2c3"), QStringLiteral(".hidden")}) {
            QFile left(incoming + QLatin1Char('/') + name);
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        QVERIFY(f.storage->writeFile(1, "kept"));
        // Called directly here, without a restart, while an attachment's file lies in the same
        // tree.
        f.storage->removeIncomingFiles();
        QCOMPARE(entriesBelow(incoming), QStringList());
        QCOMPARE(f.fileContent(1), QByteArray("kept"));
    }

    // A deletion takes its files only once it is stored, so a stop or a
    // crash in between leaves them with no record, as does a power cut
    // that takes back their removal. The next start removes such files of
    // the program's own names; the files of attachments that are still
    // recorded, the incoming folder and names of other shapes stay.
    void filesOfNoAttachmentGoAtTheNextStart()
    {
        AttachmentStorageFixture f;
        // Only 1 and 2 get a record, so the files written below for 3, 4 and 5 belong to no
        // attachment.
        f.addAttachment(1, 1);
        f.addAttachment(2, 1);
        for (qint64 attachmentId : {1, 3, 4}) {
            QVERIFY(f.storage->writeFile(attachmentId, "x"));
            QVERIFY(f.storage->writeThumbnail(attachmentId, "png"));
        }
        // Attachment 2 has only a thumbnail, and 5 only a file left.
        QVERIFY(f.storage->writeThumbnail(2, "png"));
        QVERIFY(f.storage->writeFile(5, "x"));
        const QString keptFolder = QFileInfo(f.storage->filePath(1)).absolutePath();
        // Four near misses: an unrelated name, the name of an orphan with a suffix added, a path
        // with the right 2/2/36 lengths whose first folder is not hex, and a file in the incoming
        // folder.
        const QStringList foreign{keptFolder + QStringLiteral("/notes.txt"),
                                  keptFolder + QStringLiteral("/") + QFileInfo(f.storage->filePath(3)).fileName()
                                      + QStringLiteral(".bak"),
                                  f.attachmentsDir + QStringLiteral("/zz/00/") + QString(36, QLatin1Char('0')),
                                  f.storage->incomingFolderPath() + QStringLiteral("/part-a1b2c3")};
        for (const QString &path : foreign) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The expectation is taken from the disk before the restart: every file there, foreign
        // ones included, less those of 3, 4 and 5.
        QStringList kept;
        for (const QString &entry : entriesBelow(f.attachmentsDir)) {
            if (QFileInfo(f.attachmentsDir + QLatin1Char('/') + entry).isFile())
                kept.append(entry);
        }
        for (qint64 attachmentId : {3, 4, 5}) {
            const QString file = QDir(f.attachmentsDir).relativeFilePath(f.storage->filePath(attachmentId));
            // removeAll returns how many entries it took out: two for 3 and 4, one for 5. Zero
            // would mean that the names did not match, and the comparison after the restart would
            // expect the wrong files.
            QVERIFY(kept.removeAll(file) + kept.removeAll(file + QStringLiteral("_thumb.png")) > 0);
        }
        const QString orphanFolder = QFileInfo(f.storage->filePath(5)).absolutePath();
        // Checks the setup: the folder of 5 must not be shared with a kept file, or its removal
        // could not be expected below.
        QVERIFY(orphanFolder != keptFolder && orphanFolder != QFileInfo(f.storage->filePath(2)).absolutePath());

        // The same engine is passed on, so the records survive the restart. The old server is
        // destroyed by the assignment and takes its storage along, so f.storage must not be used
        // before the next line renews it.
        f.server = std::make_unique<CorvanServer>(f.server->settings(), f.data.engine, nullptr);
        f.storage = AttachmentFileStorage::instance(f.server.get());
        QStringList files;
        for (const QString &entry : entriesBelow(f.attachmentsDir)) {
            if (QFileInfo(f.attachmentsDir + QLatin1Char('/') + entry).isFile())
                files.append(entry);
        }
        // Compared without running the event loop in between, so the cleanup has to be complete
        // once instance() has returned. Both lists come from sorted listings and keep that order.
        QCOMPARE(files, kept);
        QCOMPARE(f.fileContent(1), QByteArray("x"));
        QVERIFY(QFileInfo::exists(f.storage->thumbnailFilePath(2)));
        // These paths are already part of kept; the separate check names the missing one when it
        // fails.
        for (const QString &path : foreign)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // Folders that held nothing else go with the files.
        QVERIFY(!QFileInfo::exists(orphanFolder));
    }

    // A whole-file write cut short by a kill leaves its file under the
    // final name with a dot and six letters or digits, of a recorded
    // attachment or of none: the next start removes it, keeps the file it
    // was to replace, and leaves names of other shapes alone.
    void writesCutShortGoAtTheNextStart_data()
    {
        QTest::addColumn<qint64>("attachmentId");
        // Appended to the attachment's final path, so the rows for thumbnails carry "_thumb.png"
        // themselves before the dot.
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("isRemoved");

        QTest::newRow("file of a recorded attachment") << qint64(1) << ".LxLAtd" << true;
        QTest::newRow("thumbnail of a recorded attachment") << qint64(1) << "_thumb.png.qZ09ab" << true;
        // Attachment 3 never gets a record or a proper file, so the leftover is alone in its
        // folder.
        QTest::newRow("file of no attachment") << qint64(3) << ".AbCdEf" << true;
        QTest::newRow("thumbnail of no attachment") << qint64(3) << "_thumb.png.xxxxxx" << true;
        // The length has to be exactly six: five and seven characters both leave the file in
        // place, even next to a recorded attachment.
        QTest::newRow("five after the dot") << qint64(1) << ".AbCdE" << false;
        QTest::newRow("seven after the dot") << qint64(1) << ".AbCdEfG" << false;
        QTest::newRow("not a letter or digit") << qint64(1) << ".AbC-Ef" << false;
        // The ending after the dot is valid, but what stands before it is neither the plain file
        // name nor that of the thumbnail.
        QTest::newRow("other suffix before") << qint64(1) << "_thumb.jpg.AbCdEf" << false;
    }

    void writesCutShortGoAtTheNextStart()
    {
        QFETCH(qint64, attachmentId);
        QFETCH(QString, tail);
        QFETCH(bool, isRemoved);
        AttachmentStorageFixture f;
        f.addAttachment(1, 1);
        QVERIFY(f.storage->writeFile(1, "kept"));
        QVERIFY(f.storage->writeThumbnail(1, "png"));
        const QString leftover = f.storage->filePath(attachmentId) + tail;
        // Needed for attachment 3, for which nothing was written and whose folder is therefore
        // missing.
        QVERIFY(QDir().mkpath(QFileInfo(leftover).absolutePath()));
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("cut") == 3);
        file.close();

        // Plays the next start on the same records; the storage is renewed right after because the
        // old one went with its server.
        f.server = std::make_unique<CorvanServer>(f.server->settings(), f.data.engine, nullptr);
        f.storage = AttachmentFileStorage::instance(f.server.get());
        QCOMPARE(QFileInfo::exists(leftover), !isRemoved);
        // The content is compared, not just the existence: a leftover must neither replace nor
        // damage the file it was meant for.
        QCOMPARE(f.fileContent(1), QByteArray("kept"));
        QByteArray thumbnail;
        QVERIFY(f.storage->readThumbnail(1, &thumbnail));
        QCOMPARE(thumbnail, QByteArray("png"));
        // A folder that held nothing else goes with it.
        if (isRemoved)
            QCOMPARE(QFileInfo::exists(QFileInfo(leftover).absolutePath()), attachmentId == 1);
    }

    void readThumbnail()
    {
        AttachmentStorageFixture f;
        QByteArray content("untouched");
        QVERIFY(!f.storage->readThumbnail(1, &content));
        // A folder in the thumbnail's place exists but cannot be read as a file, so checking for
        // existence alone would not be enough.
        QVERIFY(QDir().mkpath(f.storage->filePath(1) + QStringLiteral("_thumb.png")));
        QVERIFY(!f.storage->readThumbnail(1, &content));
        // Holds after both failures: on false the caller's buffer keeps what it had.
        QCOMPARE(content, QByteArray("untouched"));
        QVERIFY(f.storage->writeThumbnail(2, "png bytes"));
        QVERIFY(f.storage->readThumbnail(2, &content));
        QCOMPARE(content, QByteArray("png bytes"));
    }

    // The engine deletes attachments one by one, or by the list of a
    // deleted user, room or history; each deletion takes its files once it
    // is stored.
    void engineDeletionsTakeTheFiles()
    {
        AttachmentStorageFixture f;
        for (qint64 attachmentId : {1, 2, 3}) {
            f.addAttachment(attachmentId, 1);
            QVERIFY(f.storage->writeFile(attachmentId, "x"));
        }
        QVERIFY(f.storage->writeThumbnail(3, "png"));
        f.attachments()->deleteAttachmentByAttachmentId(3);
        // The files go only after the deletion is stored, so the test has to wait and let events
        // run.
        QTRY_VERIFY(!QFileInfo::exists(f.storage->filePath(3)));
        // Checked without waiting: once the file is seen to be gone, its thumbnail must be gone
        // too.
        QVERIFY(!QFileInfo::exists(f.storage->filePath(3) + QStringLiteral("_thumb.png")));
        QVERIFY(QFileInfo::exists(f.storage->filePath(2)));
        f.data.engine->roomEngine()->deleteRoomByRoomId(AttachmentStorageFixture::RoomId);
        // Attachments 1 and 2 were the last ones, so deleting the room must clear the whole
        // attachments folder as well.
        QTRY_VERIFY(!QFileInfo::exists(f.attachmentsDir));

        // A file that the system does not remove (here a folder that holds
        // something in its place) is told as kept, not as deleted.
        QVERIFY(QDir().mkpath(f.storage->filePath(5) + QStringLiteral("/held")));
        // Started only now, so that the lines from the deletions above are not among those
        // compared.
        LogCapture log;
        // The event is sent by hand and its result checked at once, so the storage has to handle
        // it before emit returns. Attachments 4 and 6 have no files and still count as deleted;
        // the failure on 5 must not stop the loop before 6.
        emit f.data.engine->engineEvent(UserDeletedEngineEvent(1, {4, 5, 6}, {}));
        QCOMPARE(log.lines(),
                 QStringList({"debug Attachment file deleted for attachmentId: 4",
                              "warning Cannot remove the files of deleted attachment 5 (the next start tries again)",
                              "debug Attachment file deleted for attachmentId: 6"}));
        QVERIFY(QFileInfo::exists(f.storage->filePath(5)));
    }
};

// The test class with Q_OBJECT is defined in this source file, so the moc output has to be
// included after it.
CORVAN_TEST_APPLICATION_MAIN(AttachmentFileStorageTest)
#include "AttachmentFileStorageTest.moc"

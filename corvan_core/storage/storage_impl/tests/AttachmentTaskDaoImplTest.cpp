/*
 * Runs the same tests on the upload and the download task DAO, with the kind as a column of each
 * data table. taskTable() wraps the DAO of that kind in a set of calls with common signatures, and
 * taskText() builds the text a task should read back as. Each run fills a new fixture with three
 * attachments first, because a task can only be stored for an attachment that exists.
 */
#include "MessageTablesFixture.h"
#include "StorageFixture.h"

#include <QTest>

#include <functional>

namespace {

// The upload and the download task tables have one shape; a test reaches
// either through these calls, a task written as its debug text.
struct TaskTable
{
    // The state is passed as a number, since the two kinds have state types of their own; each
    // wrapper converts it with its type's fromInt().
    std::function<void(qint64 attachmentId, const QString &filePathName, int state)> write;
    std::function<void(qint64 attachmentId)> remove;
    // For an attachment without a task this gives the text of a null task, which names the kind,
    // for example AttachmentUploadTask[Null].
    std::function<QString(qint64 attachmentId)> read;
    std::function<QStringList()> readAll;
};

// The calls keep a plain pointer to a DAO obtained from the fixture, so the fixture must outlive
// the returned table. Any kind other than "upload" is taken as download.
TaskTable taskTable(MessageTablesFixture *fixture, const QString &kind)
{
    if (kind == QLatin1String("upload")) {
        AttachmentUploadTaskDao *dao = fixture->uploadTasks();
        return {[dao](qint64 id, const QString &path, int state) {
                    dao->insertOrReplaceAttachmentUploadTask(
                        AttachmentUploadTask(id, path, AttachmentUploadTaskState::fromInt(state)));
                },
                [dao](qint64 id) { dao->deleteAttachmentUploadTaskByAttachmentId(id); },
                [dao](qint64 id) { return dao->selectAttachmentUploadTaskByAttachmentId(id).toString(); },
                [dao] {
                    QStringList tasks;
                    for (const AttachmentUploadTask &task : dao->selectAllAttachmentUploadTasks())
                        tasks.append(task.toString());
                    return tasks;
                }};
    }
    AttachmentDownloadTaskDao *dao = fixture->downloadTasks();
    return {[dao](qint64 id, const QString &path, int state) {
                dao->insertOrReplaceAttachmentDownloadTask(
                    AttachmentDownloadTask(id, path, AttachmentDownloadTaskState::fromInt(state)));
            },
            [dao](qint64 id) { dao->deleteAttachmentDownloadTaskByAttachmentId(id); },
            [dao](qint64 id) { return dao->selectAttachmentDownloadTaskByAttachmentId(id).toString(); },
            [dao] {
                QStringList tasks;
                for (const AttachmentDownloadTask &task : dao->selectAllAttachmentDownloadTasks())
                    tasks.append(task.toString());
                return tasks;
            }};
}

// Must follow the toString() of the task classes to the letter; a field renamed there breaks the
// comparisons here.
QString taskText(const QString &kind, qint64 attachmentId, const QString &filePathName, const QString &state)
{
    // Path and state are filled in by one call of arg(), which replaces both in a single pass: a
    // path containing something like %4 would not be mistaken for a place marker.
    return QStringLiteral("Attachment%1Task[m_attachmentId=%2, m_filePathName=%3, m_state.name()=%4]")
        .arg(kind == QLatin1String("upload") ? QStringLiteral("Upload") : QStringLiteral("Download"))
        .arg(attachmentId)
        .arg(filePathName, state);
}

// Attachments 1, 2 and 3 on one message.
void addTaskFixture(MessageTablesFixture *fixture)
{
    // The user, room and message come first, as the attachments refer to the message and the room.
    fixture->addUser(1);
    fixture->addRoom(10);
    fixture->textMessages()->insertTextMessage(TextMessage(1, 1, 10, 0, TextMessageType::Regular,
                                                           TextMarkupType::TextPlain, QStringLiteral("m"),
                                                           TextMessageProperties(), 0, 0));
    // Ids 1 to 3 exist, so the tests can use 9 as an attachment that is missing.
    for (qint64 attachmentId = 1; attachmentId <= 3; ++attachmentId) {
        fixture->attachments()->insertAttachment(Attachment(attachmentId, 1, 10, AttachmentState::Initial,
                                                            QStringLiteral("f"), 1, QByteArray(),
                                                            AttachmentProperties(), 0, 0));
    }
}

// Has to be called before the first newRow(), and before other columns are added, since rows
// stream their values in column order and start with the kind.
void addKindColumn()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

class AttachmentTaskDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    void writesReplaceAndRead_data()
    {
        addKindColumn();
        QTest::newRow("upload") << "upload";
        QTest::newRow("download") << "download";
    }

    // One task per attachment: a second write replaces the row; the rows
    // come back as they lie, which is by attachment id.
    void writesReplaceAndRead()
    {
        QFETCH(QString, kind);
        MessageTablesFixture fixture;
        addTaskFixture(&fixture);
        const TaskTable tasks = taskTable(&fixture, kind);
        const QString nonAscii = QString::fromUtf8("/tmp/\xc3\xa4 \xe2\x82\xac/f\xc3\xbc.bin");

        // Attachment 3 is written before 1 so that reading back in id order differs from the order
        // of writing. Its second write changes both path and state, so a leftover of the first
        // would show.
        tasks.write(3, QStringLiteral("/first"), 1);
        tasks.write(1, nonAscii, 2);
        tasks.write(3, QStringLiteral("/second"), 2);

        QCOMPARE(tasks.read(3), taskText(kind, 3, QStringLiteral("/second"), QStringLiteral("Paused")));
        QCOMPARE(tasks.readAll(), (QStringList{taskText(kind, 1, nonAscii, QStringLiteral("Paused")),
                                               taskText(kind, 3, QStringLiteral("/second"), QStringLiteral("Paused"))}));

        tasks.remove(3);
        // Attachment 2 never had a task: removing it must do nothing, and the task of attachment 1
        // stays.
        tasks.remove(2);
        QCOMPARE(tasks.readAll(), QStringList{taskText(kind, 1, nonAscii, QStringLiteral("Paused"))});
        QCOMPARE(tasks.read(3), kind == QLatin1String("upload") ? QStringLiteral("AttachmentUploadTask[Null]")
                                                                : QStringLiteral("AttachmentDownloadTask[Null]"));
    }

    // Every state the kind has comes back; an empty path stays an empty text.
    void keepsStatesAndPaths_data()
    {
        addKindColumn();
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("filePathName");
        QTest::addColumn<QString>("expectedState");

        // The numbers are those fromInt() takes: 1 reads back as Active and 2 as Paused, and for
        // downloads 3 as Completed.
        QTest::newRow("upload active") << "upload" << 1 << "/a" << "Active";
        QTest::newRow("upload paused, empty path") << "upload" << 2 << "" << "Paused";
        QTest::newRow("download active") << "download" << 1 << "/a" << "Active";
        // After C++ escaping the path is C:\x y\z; backslashes and the space must come back
        // unchanged.
        QTest::newRow("download completed") << "download" << 3 << "C:\\x y\\z" << "Completed";
    }

    void keepsStatesAndPaths()
    {
        QFETCH(QString, kind);
        QFETCH(int, state);
        QFETCH(QString, filePathName);
        QFETCH(QString, expectedState);
        MessageTablesFixture fixture;
        addTaskFixture(&fixture);
        const TaskTable tasks = taskTable(&fixture, kind);

        tasks.write(2, filePathName, state);

        QCOMPARE(tasks.read(2), taskText(kind, 2, filePathName, expectedState));
        // The table name is built from the kind: "upload" gives ATTACHMENT_UPLOAD_TASK. Only one
        // task was written, so one row is expected; an empty path stored as NULL would show as
        // "null" here.
        QCOMPARE(fixture.rows(QStringLiteral("SELECT typeof(FILE_PATH_NAME) FROM ATTACHMENT_%1_TASK").arg(kind.toUpper())),
                 QStringList{"text"});
    }

    void refusesATaskWithoutAttachment_data()
    {
        addKindColumn();
        QTest::newRow("upload") << "upload";
        QTest::newRow("download") << "download";
    }

    void refusesATaskWithoutAttachment()
    {
        QFETCH(QString, kind);
        MessageTablesFixture fixture;
        addTaskFixture(&fixture);
        const TaskTable tasks = taskTable(&fixture, kind);

        // Attachment 9 is not in the fixture, so the reference fails and the write raises.
        QCOMPARE(raisedWhat([&] { tasks.write(9, QStringLiteral("/x"), 1); }),
                 std::optional<QString>(QStringLiteral("constraint failed")));
        // The refused write must leave no row behind.
        QVERIFY(tasks.readAll().isEmpty());
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(AttachmentTaskDaoImplTest)
#include "AttachmentTaskDaoImplTest.moc"

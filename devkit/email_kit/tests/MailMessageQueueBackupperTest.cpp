/*
 * Checks the backup file of queued mails from both sides against one hand-written byte string.
 * Writing must produce exactly these bytes, and reading them must give the mail back, so a change
 * of format shows up even if writer and reader change together. The other tests cover files that
 * cannot be parsed and calls that have nothing to save or restore. Each test works in its own
 * temporary directory, where the backup is the given path plus ".mail.backup".
 */
#include "HexBytes.h"
#include "LogCapture.h"
#include "MailMessageQueueBackupper.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using email_kit_impl::MailMessageQueue;
using email_kit_impl::MailMessageQueueBackupper;

namespace {

// One mail of the file, written out by hand: sender, recipients, subject,
// body, body type and attachments as nested typed lists.
const QByteArray kMailMessageQueueBackupperTestMail =
    hex("165e0000001a030000006640781a01000000461613000000160e0000001a030000007440781a01000000541a01000000531a010000"
        "00420201162500000016200000001a0a000000746578742f706c61696e1a05000000612e74787418020000006869");

// Has to agree field by field with the byte string above, since fileFormat() compares the two;
// change both together.
EmailMessage mailMessageQueueBackupperTestMessage()
{
    EmailMessage message(EmailAddress(QStringLiteral("f@x"), QStringLiteral("F")),
                         {EmailAddress(QStringLiteral("t@x"), QStringLiteral("T"))}, QStringLiteral("S"),
                         QStringLiteral("B"), EmailMessage::Html);
    message.addAttachment(EmailAttachment("hi", QStringLiteral("a.txt"), QStringLiteral("text/plain")));
    return message;
}

// False if the file cannot be opened or takes fewer bytes than given. The QFile closes on return,
// which flushes the bytes before a test lets restore() read them.
bool writeMailMessageQueueBackupperTestFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class MailMessageQueueBackupperTest : public QObject
{
    Q_OBJECT

private slots:
    // The two items differ only in their tag, "tag" and null, yet both must yield the same bytes:
    // the tag is not saved. The file is the plain concatenation of its mails, with no count or
    // separator around them.
    void fileFormat()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("client"));
        const MailMessageQueue queue = {MailMessageQueueItem(mailMessageQueueBackupperTestMessage(), "tag"),
                                        MailMessageQueueItem(mailMessageQueueBackupperTestMessage(), QString())};
        MailMessageQueueBackupper::backup(path, queue);
        QCOMPARE(contentOf(path + QStringLiteral(".mail.backup")),
                 kMailMessageQueueBackupperTestMail + kMailMessageQueueBackupperTestMail);
        // Nothing else, such as a temporary file, may be left beside the backup.
        QCOMPARE(namesOf(QDir(dir.path()).entryInfoList(QDir::Files)), QStringList{"client.mail.backup"});
    }

    // Starts from the fixed bytes instead of a file made by backup(), so the reader is tested on
    // its own.
    void restore()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("client"));
        QVERIFY(writeMailMessageQueueBackupperTestFile(path + QStringLiteral(".mail.backup"),
                                                       kMailMessageQueueBackupperTestMail));
        LogCapture log;
        const MailMessageQueue queue = MailMessageQueueBackupper::restore(path);
        // Ends the test on a mismatch, so first() below is not called on an empty list.
        QCOMPARE(queue.size(), 1);
        const MailMessageQueueItem &item = queue.first();
        QVERIFY(!item.m_isNull);
        // The file holds no tag, so a restored mail comes back with an empty one.
        QCOMPARE(item.m_mailTag, QString());
        const EmailMessage &message = item.m_message;
        QVERIFY(!message.m_isNull);
        QCOMPARE(message.m_from.m_address, QStringLiteral("f@x"));
        QCOMPARE(message.m_from.m_name, QStringLiteral("F"));
        QCOMPARE(message.m_to.size(), 1);
        QCOMPARE(message.m_to.first().m_address, QStringLiteral("t@x"));
        QCOMPARE(message.m_to.first().m_name, QStringLiteral("T"));
        QCOMPARE(message.m_subject, QStringLiteral("S"));
        QCOMPARE(message.m_body, QStringLiteral("B"));
        QCOMPARE(message.m_bodyType, EmailMessage::Html);
        QCOMPARE(message.m_attachments.size(), 1);
        QCOMPARE(message.m_attachments.first().m_contentType, QStringLiteral("text/plain"));
        QCOMPARE(message.m_attachments.first().m_fileName, QStringLiteral("a.txt"));
        QCOMPARE(message.m_attachments.first().m_data, QByteArray("hi"));
        // A successful restore removes the file; otherwise the next start would take up the same
        // mails again.
        QVERIFY(!QFile::exists(path + QStringLiteral(".mail.backup")));
        QCOMPARE(log.lines(), QStringList{"info Restored 1 messages from previous session: \"" + path + "\""});
    }

    void unreadableFileStays_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // One byte short: the last value of the only mail is cut off.
        QTest::newRow("truncated") << kMailMessageQueueBackupperTestMail.chopped(1);
        // Takes 0x34 = 52 bytes from offset 5 of the good mail and puts a new five-byte prefix in
        // place of the old one, so the data ends before the attachments.
        QTest::newRow("a mail without its attachments")
            << hex("1634000000") + kMailMessageQueueBackupperTestMail.mid(5, 0x34);
        QTest::newRow("not a list item") << hex("1a0100000041");
    }

    // Bad input must give an empty queue and leave the file as it was, so its mails are not lost
    // to a failed parse. Each row brings other bytes, and the size in the expected log line
    // follows from them.
    void unreadableFileStays()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("client"));
        const QString file = path + QStringLiteral(".mail.backup");
        QVERIFY(writeMailMessageQueueBackupperTestFile(file, bytes));
        LogCapture log;
        QVERIFY(MailMessageQueueBackupper::restore(path).isEmpty());
        QCOMPARE(contentOf(file), bytes);
        // By name and size only: the mails hold verification codes.
        QCOMPARE(log.lines(), QStringList{"critical Failed to parse serialized SMTP backup: \"" + file + "\" size: "
                                          + QString::number(bytes.size())});
    }

    void nothingToDo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("client"));
        const QString file = path + QStringLiteral(".mail.backup");
        LogCapture log;
        // A missing file and an empty path are both normal: the result is an empty queue.
        QVERIFY(MailMessageQueueBackupper::restore(path).isEmpty());
        QVERIFY(MailMessageQueueBackupper::restore(QString()).isEmpty());

        // An empty queue neither writes nor removes a file; nor does an empty path.
        QVERIFY(writeMailMessageQueueBackupperTestFile(file, "kept"));
        MailMessageQueueBackupper::backup(path, {});
        QCOMPARE(contentOf(file), QByteArray("kept"));
        // Here the queue has a mail but the path is empty, so there is no place to write to.
        MailMessageQueueBackupper::backup(QString(),
                                          {MailMessageQueueItem(mailMessageQueueBackupperTestMessage(), QString())});
        QCOMPARE(namesOf(QDir(dir.path()).entryInfoList(QDir::Files)), QStringList{"client.mail.backup"});
        // None of these cases counts as an error, so the log stays empty.
        QCOMPARE(log.lines(), QStringList());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_GUILESS_MAIN(MailMessageQueueBackupperTest)
#include "MailMessageQueueBackupperTest.moc"

/*
 * Checks the value types of the mail client and the gate a mail must pass before it is queued.
 * Error codes and attachments are built directly and their fields compared. The mail tests hand
 * messages to a client whose server address leads nowhere, and judge by the return value of send,
 * the log and the absence of a signal. One test takes the longer way through a backup file: items
 * are written to disk, a client takes them over, and when it is destroyed the file shows which of
 * them it kept.
 */
#include "LogCapture.h"
#include "MailFixture.h"
#include "MailMessageQueueBackupper.h"
#include "SmtpClient.h"
#include "TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Registers the type with Qt's meta-type system, so that refusedMails_data can use whole messages
// as a column.
Q_DECLARE_METATYPE(EmailMessage)

class SmtpValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void clientErrors_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("0") << 0 << "NoError" << "" << QStringList();
        QTest::newRow("1") << 1 << "ConnectionError" << "Connection to SMTP server failed" << QStringList();
        QTest::newRow("2") << 2 << "AuthError" << "Authentication to SMTP server failed" << QStringList();
        QTest::newRow("3") << 3 << "SmtpServerError" << "SMTP server internal error occurred" << QStringList();
        QTest::newRow("4") << 4 << "InconsistentStateError" << "Inconsistent state error" << QStringList();
        // A value outside the known codes is still accepted and keeps its number in both texts.
        // The row expects one log line although name() and description() are both called, so just
        // one of the two may complain.
        QTest::newRow("7") << 7 << "Unknown(7)" << "Unhandled case: 7"
                           << QStringList{"critical Unexpected SmtpClientError::m_value: 7"};
        QTest::newRow("-1") << -1 << "Unknown(-1)" << "Unhandled case: -1"
                            << QStringList{"critical Unexpected SmtpClientError::m_value: -1"};
    }

    void clientErrors()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QStringList, log);
        // Has to exist before the calls below, as it collects the messages they log. For known
        // codes the expected list is empty, which makes an unexpected message a failure too.
        LogCapture capture;
        QCOMPARE(SmtpClientError(value).name(), name);
        QCOMPARE(SmtpClientError(value).description(), description);
        QCOMPARE(capture.lines(), log);
    }

    void attachments_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("storedType");
        QTest::newRow("complete") << QByteArray("x") << "a.txt" << "text/plain" << false << "text/plain";
        // A missing content type is filled in with a general one, while missing data or a missing
        // file name makes the attachment null.
        QTest::newRow("no content type") << QByteArray("x") << "a.bin" << "" << false << "application/octet-stream";
        QTest::newRow("no data") << QByteArray() << "a.txt" << "text/plain" << true << "";
        QTest::newRow("no file name") << QByteArray("x") << "" << "text/plain" << true << "";
    }

    void attachments()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QFETCH(QString, contentType);
        QFETCH(bool, isNull);
        QFETCH(QString, storedType);
        const EmailAttachment attachment(data, fileName, contentType);
        QCOMPARE(attachment.m_isNull, isNull);
        QCOMPARE(attachment.m_contentType, storedType);
        // A null attachment keeps nothing of what it was given: in the row without a file name the
        // data "x" is dropped, and the content type with it.
        QCOMPARE(attachment.m_data, isNull ? QByteArray() : data);
        QCOMPARE(attachment.m_fileName, isNull ? QString() : fileName);
    }

    void refusedMails_data()
    {
        QTest::addColumn<EmailMessage>("message");
        QTest::addColumn<bool>("isConfigNull");
        QTest::addColumn<QString>("log");

        // The three basic reasons to refuse a mail: nothing in it, no server configured, nobody to
        // send it to.
        QTest::newRow("null message") << EmailMessage() << false << "warning Mail message is null";
        QTest::newRow("null config") << makeMailTo({"a@example.test"}) << true << "critical SMTP config is is null";
        QTest::newRow("no recipient") << makeMailTo({}) << false << "warning Mail message has no recipients";
        // Addresses go raw into the commands and headers.
        const QStringList bad = {"a@example.test>\r\nRCPT TO: <b@example.test", "a@example.test\n", "a@ex\rample",
                                 "<a@example.test", "a@example.test>", "a\x01@example.test",
                                 QStringLiteral("a\u0085@example.test"), "a\x7f@example.test",
                                 // The commands go out in Latin-1, where these would name "????@example.test".
                                 QStringLiteral("\u043f\u0451\u0442\u0440@example.test"),
                                 QStringLiteral("a\U0001F600@example.test")};
        // The broken address comes after a good one, so a check of the first recipient alone would
        // not do, and one bad entry refuses the whole mail. Percent-encoding keeps control
        // characters out of the row names, and QDebug::toString gives the quoted and escaped form
        // in which the address is logged.
        for (const QString &address : bad) {
            QTest::addRow("recipient %s", qPrintable(address.toUtf8().toPercentEncoding()))
                << makeMailTo({"ok@example.test", address}) << false
                << "warning Mail message has an unusable recipient address: " + QDebug::toString(address);
        }
        // Names are encoded, but a reader decodes them into the header.
        for (const QString &name : {QStringLiteral("A\r\nBcc: b@example.test"), QStringLiteral("A\nB"),
                                    QStringLiteral("A\tB"), QStringLiteral("A\u0085B")}) {
            // The address itself is fine here and just the name is broken. The log still
            // identifies the recipient by address and does not repeat the name.
            EmailMessage message = makeMailTo({"ok@example.test", "a@example.test"});
            message.m_to.last().m_name = name;
            QTest::addRow("recipient name %s", qPrintable(name.toUtf8().toPercentEncoding()))
                << message << false
                << "warning Mail message has an unusable recipient address: " + QDebug::toString(QStringLiteral("a@example.test"));
        }
        EmailMessage badSenderName = makeMailTo({"ok@example.test"});
        badSenderName.m_from.m_name = QStringLiteral("Me\r\nX-Evil: 1");
        QTest::newRow("sender name") << badSenderName << false
                                     << "warning Mail message has an unusable sender address: "
                                            + QDebug::toString(badSenderName.m_from.m_address);
        // A sender passes through the same rules as a recipient. The line break in this address
        // would end the MAIL command early and start one of its own.
        EmailMessage badSender = makeMailTo({"ok@example.test"});
        badSender.m_from.m_address = "me@example.test>\r\nDATA";
        QTest::newRow("sender") << badSender << false
                                << "warning Mail message has an unusable sender address: "
                                       + QDebug::toString(badSender.m_from.m_address);
        EmailMessage latinlessSender = makeMailTo({"ok@example.test"});
        latinlessSender.m_from.m_address = QStringLiteral("\u043f\u0451\u0442\u0440@example.test");
        QTest::newRow("sender beyond Latin-1") << latinlessSender << false
                                               << "warning Mail message has an unusable sender address: "
                                                      + QDebug::toString(latinlessSender.m_from.m_address);
    }

    void refusedMails()
    {
        QFETCH(EmailMessage, message);
        QFETCH(bool, isConfigNull);
        QFETCH(QString, log);
        QObject owner;
        // Nothing listens on port 1; the client never gets to send anyway.
        SmtpClient *client = SmtpClient::create(
            isConfigNull ? SmtpClientConfig()
                         : SmtpClientConfig(QStringLiteral("127.0.0.1"), 1, QStringLiteral("u"), QStringLiteral("p")),
            QString(), &owner);
        // Connected before send, so that a signal emitted during the call would be counted as
        // well.
        QSignalSpy finished(client, &SmtpClient::mailMessageSendingFinished);
        LogCapture capture;
        QVERIFY(!client->send(message, QStringLiteral("tag")));
        QCOMPARE(capture.lines(), QStringList{log});
        // Gives a signal that is delayed through the event loop time to arrive. A refused mail is
        // answered by the return value alone, without a finished signal on top.
        QTest::qWait(20);
        QCOMPARE(finished.size(), 0);
    }

    void restoredMailsAreCheckedLikeSentOnes()
    {
        // A backup file is outside input too: a mail without a recipient or
        // with a broken address is not taken over.
        QTemporaryDir dir;
        // The path handed to the client is not the file itself; the backupper derives the real
        // name from it, which the checks on the file need.
        const QString path = dir.filePath(QStringLiteral("client"));
        const QString file = email_kit_impl::MailMessageQueueBackupper::fileName(path);
        const MailMessageQueueItem good(makeMailTo({"ok@example.test"}), QString());
        // Writes the good mail alone first, to learn the exact bytes a file with just this mail
        // has.
        email_kit_impl::MailMessageQueueBackupper::backup(path, {good});
        const QByteArray goodOnly = contentOf(file);
        // Replaces the file with three items. The good one stands between two bad ones, so neither
        // stopping at the first bad item nor dropping the whole file would pass.
        email_kit_impl::MailMessageQueueBackupper::backup(
            path, {MailMessageQueueItem(makeMailTo({}), QString()), good,
                   MailMessageQueueItem(makeMailTo({"a@example.test>\r\nDATA"}), QString())});
        {
            QObject owner;
            QTest::ignoreMessage(QtWarningMsg, "Mail message has no recipients");
            QTest::ignoreMessage(QtWarningMsg,
                                 "Mail message has an unusable recipient address: \"a@example.test>\\r\\nDATA\"");
            // Creating the client with this path is what loads the backup. The file is gone while
            // the client lives, as its mails are now in the client's hands.
            SmtpClient::create(
                SmtpClientConfig(QStringLiteral("127.0.0.1"), 1, QStringLiteral("u"), QStringLiteral("p")), path,
                &owner);
            QVERIFY(!QFile::exists(file));
        }
        // The end of the block has destroyed the owner and with it the client, which writes its
        // unsent mails back. Equal bytes mean that the good mail survived unchanged and the two
        // others are gone.
        QCOMPARE(contentOf(file), goodOnly);
    }

    void acceptedAddresses()
    {
        // The limits from the accepting side: ö lies within Latin-1, and a space is allowed in a
        // quoted local part. The cleared sender address is accepted too, although an empty
        // recipient list is not.
        EmailMessage message = makeMailTo({QStringLiteral("j\u00f6rg@example.test"), "\"quoted name\"@example.test"});
        message.m_from.m_address.clear();
        QObject owner;
        SmtpClient *client = SmtpClient::create(
            SmtpClientConfig(QStringLiteral("127.0.0.1"), 1, QStringLiteral("u"), QStringLiteral("p")), QString(),
            &owner);
        // True means that the mail was accepted for sending, not that it was delivered: no event
        // loop runs here and no outcome is awaited.
        QVERIFY(client->send(message, QString()));
        QCOMPARE(client->config().m_port, quint16(1));
        QCOMPARE(client->backupPath(), QString());
    }
};

QTEST_GUILESS_MAIN(SmtpValuesTest)
#include "SmtpValuesTest.moc"

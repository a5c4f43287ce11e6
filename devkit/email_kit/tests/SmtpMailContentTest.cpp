/*
 * Checks the bytes SmtpMailSender produces for a mail: the date text, the encoded header words,
 * the headers, the multipart structure and the body escaping. Data-driven slots come in pairs,
 * where the one ending in _data fills the table and its partner runs once per row. The content
 * tests start from one sample message, change the fields they care about and pass it with a fixed
 * time to composeContent, so no server or event loop is involved. What stays random in the result
 * is the Message-ID and the boundary, which the tests match by pattern or cut out before comparing
 * bytes.
 */
#include "SmtpMailSender.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using email_kit_impl::SmtpMailSender;

namespace {

// The sender has no display name while both recipients have one, so the unmodified message already
// covers both mailbox forms. Tests overwrite the public fields of the returned copy to vary
// sender, names, body type and attachments.
EmailMessage smtpMailContentTestMessage(const QString &body)
{
    return EmailMessage(EmailAddress(QStringLiteral("from@example.test"), QString()),
                        {EmailAddress(QStringLiteral("a@example.test"), QStringLiteral("A")),
                         EmailAddress(QStringLiteral("b@example.test"), QStringLiteral("B"))},
                        QStringLiteral("Hi"), body, EmailMessage::PlainText);
}

// A fixed instant with a fixed one-hour offset keeps the Date header independent of the clock and
// time zone of the machine. Day, hour, minute and second have one digit each, so the expected "5
// Mar 2026 07:04:09 +0100" shows that the day is not padded but the time is.
const QDateTime smtpMailContentTestNow(QDate(2026, 3, 5), QTime(7, 4, 9), QTimeZone(3600));

} // namespace

class SmtpMailContentTest : public QObject
{
    Q_OBJECT

private slots:
    void date_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QString>("text");
        QTest::newRow("an hour behind UTC") << QDateTime(QDate(2026, 12, 14), QTime(23, 5, 0), QTimeZone(-3600))
                                            << "Mon, 14 Dec 2026 23:05:00 -0100";
        // The offset is 5 * 3600 + 1800 = 19800 seconds, which must come out as hours and minutes,
        // +0530, and not as a decimal fraction of hours.
        QTest::newRow("five and a half hours ahead")
            << QDateTime(QDate(2026, 1, 3), QTime(9, 0, 59), QTimeZone(5 * 3600 + 1800))
            << "Sat, 3 Jan 2026 09:00:59 +0530";
        QTest::newRow("UTC") << QDateTime(QDate(2026, 7, 1), QTime(0, 0), QTimeZone::utc())
                             << "Wed, 1 Jul 2026 00:00:00 +0000";
        // With -1800 seconds the whole hours are 0 and carry no sign, so the minus of -0030 has to
        // be taken from the full offset.
        QTest::newRow("less than an hour behind") << QDateTime(QDate(2026, 7, 1), QTime(12, 0), QTimeZone(-1800))
                                                  << "Wed, 1 Jul 2026 12:00:00 -0030";
    }

    void date()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(QString, text);
        QCOMPARE(SmtpMailSender::formatDate(dateTime), text);
    }

    void headerWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::newRow("ASCII") << "Bob" << "=?UTF-8?B?Qm9i?=";
        // An encoded word needs at least one character: readers show an
        // empty one as it stands.
        QTest::newRow("empty") << "" << "";
        // The ö is one character but two bytes in UTF-8, so five bytes are encoded. Encoding the
        // text as Latin-1 would give SvZyZw== under a label that says UTF-8.
        QTest::newRow("UTF-8 bytes") << QStringLiteral("J\u00f6rg") << "=?UTF-8?B?SsO2cmc=?=";
    }

    void headerWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QCOMPARE(SmtpMailSender::encodeHeaderWord(text), word);
    }

    // Every mail has an id of its own, on the sender's domain where that is
    // a plain host name: large providers refuse mails without one.
    void messageId_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("domain");
        QTest::newRow("sender's domain") << "from@mail.example.test" << "mail.example.test";
        // A quoted local part may hold an at sign itself, so the domain begins after the last one.
        // Splitting at the first would yield b"@example.test.
        QTest::newRow("last at sign") << "\"a@b\"@example.test" << "example.test";
        QTest::newRow("no domain") << "postmaster" << "localhost";
        QTest::newRow("empty sender") << "" << "localhost";
        // From this row on the sender does have a domain part, but not a plain ASCII host name
        // with non-empty labels, and the id falls back to localhost as it does without a domain.
        QTest::newRow("address literal") << "from@[192.0.2.1]" << "localhost";
        QTest::newRow("beyond ASCII") << QStringLiteral("from@b\u00fccher.test") << "localhost";
        QTest::newRow("empty label") << "from@example..test" << "localhost";
    }

    void messageId()
    {
        QFETCH(QString, sender);
        QFETCH(QString, domain);
        EmailMessage message = smtpMailContentTestMessage(QStringLiteral("Hello"));
        message.m_from.m_address = sender;
        // The surrounding line ends pin the header to a line of its own, directly before Subject.
        // Capture 1 is the random part, 32 lower-case hex digits, and capture 2 is the domain.
        const QRegularExpression header(QStringLiteral("\r\nMessage-ID: <([0-9a-f]{32})@([^>]*)>\r\nSubject: "));
        const QRegularExpressionMatch first =
            header.match(QString::fromLatin1(SmtpMailSender::composeContent(message, smtpMailContentTestNow)));
        QVERIFY(first.hasMatch());
        QCOMPARE(first.captured(2), domain);
        // Message and time are the same as in the first call, so a different id cannot stem from
        // either of them. An id derived from content and date alone would fail here.
        const QRegularExpressionMatch second =
            header.match(QString::fromLatin1(SmtpMailSender::composeContent(message, smtpMailContentTestNow)));
        QVERIFY(second.hasMatch());
        QVERIFY(second.captured(1) != first.captured(1));
    }

    // A mailbox without a name is its address in angle brackets alone.
    void mailboxes_data()
    {
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QStringList>("toNames");
        QTest::addColumn<QByteArray>("headers");
        QTest::newRow("names") << "F" << QStringList{"A", "B"}
                               << QByteArray("From: =?UTF-8?B?Rg==?= <from@example.test>\r\n"
                                             "To: =?UTF-8?B?QQ==?= <a@example.test>, =?UTF-8?B?Qg==?= <b@example.test>\r\n");
        QTest::newRow("no names") << "" << QStringList{"", ""}
                                  << QByteArray("From: <from@example.test>\r\n"
                                                "To: <a@example.test>, <b@example.test>\r\n");
        QTest::newRow("one recipient named")
            << "" << QStringList{"", "B"}
            << QByteArray("From: <from@example.test>\r\nTo: <a@example.test>, =?UTF-8?B?Qg==?= <b@example.test>\r\n");
    }

    void mailboxes()
    {
        QFETCH(QString, fromName);
        QFETCH(QStringList, toNames);
        QFETCH(QByteArray, headers);
        EmailMessage message = smtpMailContentTestMessage(QStringLiteral("Hello"));
        message.m_from.m_name = fromName;
        // The sample message has two recipients, so a row may give at most two names; a third
        // would index past the end of m_to.
        for (qsizetype i = 0; i < toNames.size(); ++i)
            message.m_to[i].m_name = toNames.at(i);
        // From and To open the content, in this order. Comparing just the start keeps the random
        // Message-ID further down out of the check.
        QVERIFY(SmtpMailSender::composeContent(message, smtpMailContentTestNow).startsWith(headers));
    }

    void singlePart()
    {
        QByteArray content =
            SmtpMailSender::composeContent(smtpMailContentTestMessage(QStringLiteral("Hello")), smtpMailContentTestNow);
        // The searched text is 13 characters long and the random part 32, so the at sign is
        // expected at offset 45. The 16 bytes from there are "@example.test>" and the line end.
        const qsizetype idStart = content.indexOf("Message-ID: <");
        QVERIFY(idStart > 0);
        QCOMPARE(content.mid(idStart + 45, 16), QByteArray("@example.test>\r\n"));
        // Runs after the check above has shown that the random part is exactly 32 characters long;
        // otherwise this would cut into the domain. What remains is constant and can be compared
        // byte for byte.
        content.remove(idStart + 13, 32);
        // The body "Hello" has no line end, so the composer supplies one before the line with the
        // single dot that ends the SMTP data.
        QCOMPARE(content, QByteArray("From: <from@example.test>\r\n"
                                     "To: =?UTF-8?B?QQ==?= <a@example.test>, =?UTF-8?B?Qg==?= <b@example.test>\r\n"
                                     "Date: Thu, 5 Mar 2026 07:04:09 +0100\r\n"
                                     "Message-ID: <@example.test>\r\n"
                                     "Subject: =?UTF-8?B?SGk=?=\r\n"
                                     "MIME-Version: 1.0\r\n"
                                     "Content-Type: text/plain; charset=UTF-8\r\n"
                                     "Content-Transfer-Encoding: 8bit\r\n"
                                     "\r\n"
                                     "Hello\r\n"
                                     ".\r\n"));
    }

    void nullAttachmentStillMakesMultipart()
    {
        EmailMessage message = smtpMailContentTestMessage(QStringLiteral("<b>Hi</b>"));
        message.m_bodyType = EmailMessage::Html;
        // Without data the attachment is a null one, but it still counts as an entry of the
        // message.
        message.addAttachment(EmailAttachment(QByteArray(), QStringLiteral("empty.txt"), QString()));
        const QByteArray content = SmtpMailSender::composeContent(message, smtpMailContentTestNow);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("boundary=([0-9a-f]{32})\r\n")).match(QString::fromLatin1(content));
        QVERIFY(match.hasMatch());
        const QByteArray boundary = match.captured(1).toLatin1();
        // The closing boundary follows the HTML part directly: the null attachment decides on
        // multipart but contributes no part of its own. The boundary is random, so the expected
        // text is built around the one found above.
        QVERIFY(content.endsWith("MIME-Version: 1.0\r\n"
                                 "Content-Type: multipart/mixed; boundary=" + boundary + "\r\n"
                                 "Content-Transfer-Encoding: 8bit\r\n"
                                 "\r\n"
                                 "--" + boundary + "\r\n"
                                 "Content-Disposition: inline\r\n"
                                 "Content-Type: text/html; charset=UTF-8\r\n"
                                 "Content-Transfer-Encoding: 8bit\r\n"
                                 "\r\n"
                                 "<b>Hi</b>\r\n"
                                 "--" + boundary + "--\r\n"
                                 ".\r\n"));
        // A fresh boundary for every content.
        QVERIFY(!SmtpMailSender::composeContent(message, smtpMailContentTestNow).contains(boundary));
    }

    void bodyLines_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("sent");
        // A line with a single dot ends the data in SMTP, so an extra dot goes in front of a line
        // that starts with one, and the receiver strips it again. Unescaped, this mail would end
        // after "a".
        QTest::newRow("lone dot") << "a\r\n.\r\nb" << QByteArray("a\r\n..\r\nb\r\n.\r\n");
        QTest::newRow("leading dots") << ".a\r\n..b" << QByteArray("..a\r\n...b\r\n.\r\n");
        // A dot further inside a line stays as it is. The final line end is added even though the
        // body has one, which leaves an empty line before the terminator.
        QTest::newRow("dot inside a line") << "a.b\r\n" << QByteArray("a.b\r\n\r\n.\r\n");
        // Bare LF and bare CR become CRLF, and the dot rule has to see the lines that result.
        // Looking for dots after CRLF in the raw body would miss this one.
        QTest::newRow("bare LF then dot") << "a\n.\nb" << QByteArray("a\r\n..\r\nb\r\n.\r\n");
        QTest::newRow("bare CR then dot") << "a\r.\rb" << QByteArray("a\r\n..\r\nb\r\n.\r\n");
        QTest::newRow("LF CR is two line ends") << "a\n\rb" << QByteArray("a\r\n\r\nb\r\n.\r\n");
        QTest::newRow("ends with a dot line") << "a\r\n." << QByteArray("a\r\n..\r\n.\r\n");
    }

    void bodyLines()
    {
        QFETCH(QString, body);
        QFETCH(QByteArray, sent);
        const QByteArray content =
            SmtpMailSender::composeContent(smtpMailContentTestMessage(body), smtpMailContentTestNow);
        // The last header plus the empty line marks where the body begins. This works because a
        // plain text mail without attachments has that header once.
        const QByteArray separator = "Content-Transfer-Encoding: 8bit\r\n\r\n";
        QCOMPARE(content.mid(content.indexOf(separator) + separator.size()), sent);
    }

    void attachmentBase64Lines()
    {
        EmailMessage message = smtpMailContentTestMessage(QStringLiteral("x"));
        // 115 bytes make 39 groups of three, the last one padded, hence 39 * 4 = 156 base64
        // characters. Lines of 76 split that into 76, 76 and 4, so full lines and a short last one
        // are both covered.
        message.addAttachment(EmailAttachment(QByteArray(115, 'z'), QStringLiteral("z.bin"), QString()));
        const QByteArray content = SmtpMailSender::composeContent(message, smtpMailContentTestNow);
        const QByteArray base64 = QByteArray(115, 'z').toBase64();
        QCOMPARE(base64.size(), 156);
        // The empty content type given above turns into application/octet-stream. The "--" at the
        // end shows that the short last line gets one line end and the next boundary follows at
        // once.
        QVERIFY(content.contains("Content-Disposition: attachment; filename=\"=?UTF-8?B?ei5iaW4=?=\"\r\n"
                                 "Content-Type: application/octet-stream\r\n"
                                 "Content-Transfer-Encoding: base64\r\n\r\n"
                                 + base64.left(76) + "\r\n" + base64.mid(76, 76) + "\r\n" + base64.mid(152)
                                 + "\r\n--"));
    }
};

QTEST_GUILESS_MAIN(SmtpMailContentTest)
#include "SmtpMailContentTest.moc"

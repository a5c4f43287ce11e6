/*
 * Checks how a message text and its markup type become the body of a push: references decoded,
 * tags dropped, Markdown rendered, mentions replaced by user names, the result cut to a bound. Qt
 * Test calls initTestCase first, passes the rows of textMessageBody_data one by one to
 * textMessageBody, and ends with cleanupTestCase. The rows share one fixture, so changing its
 * users, memberships or message can change which mentions resolve.
 */
#include "MentionResolver.h"
#include "PermissionsFixture.h"
#include "PushTextUtil.h"

#include <QTest>

class PushTextUtilTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PermissionsFixture> m_fixture;

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<PermissionsFixture>();
        // Users 5, 12, 14 and 15 exist, with the user names "user5" and so
        // on. The message is in room 10, of which 5 and 12 are members; 14
        // wrote there and left; 15 is in another room only.
        for (qint64 userId : {5, 12, 14, 15})
            m_fixture->addUser(userId);
        m_fixture->addRoom(10);
        m_fixture->addRoom(11);
        m_fixture->addMember(5, 10);
        m_fixture->addMember(12, 10);
        m_fixture->addMember(15, 11);
        // This message is all that ties user 14 to room 10; without it, @user#14 would have no
        // more claim to a name than @user#15.
        m_fixture->addTextMessage(100, 14, 10);
    }

    void textMessageBody_data()
    {
        QTest::addColumn<int>("markup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");

        // Qt Test requires a streamed value to have exactly its column's type, so the markup
        // constants become ints first.
        const int plain = TextMarkupType::TextPlain;
        const int html = TextMarkupType::TextHtml;
        const int markdown = TextMarkupType::TextMarkdown;
        // The first reference yields an ampersand, and the "amp;lt;" behind it is not decoded
        // again. The decoded b tag stays because tags are taken from the source text, not from
        // what decoding produces.
        QTest::newRow("references decode one level") << html << "&amp;amp;lt; &lt;b&gt;" << "&amp;lt; <b>";
        QTest::newRow("named reference") << html << "caf&eacute;" << "café";
        QTest::newRow("decimal reference") << html << "caf&#233;" << "café";
        QTest::newRow("hexadecimal reference") << html << "caf&#xE9;" << "café";
        QTest::newRow("four-byte code point") << html << "&#x1F600;" << QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("zero, negative, beyond Unicode stay") << html << "&#0;&#-5;&#x110000;"
                                                             << "&#0;&#-5;&#x110000;";
        QTest::newRow("names are case-sensitive") << html << "&AMP;" << "&AMP;";
        QTest::newRow("nbsp, lang, apos") << html << "a&nbsp;&lang;&apos;" << QString::fromUtf8("a\u00a0\u3008'");
        QTest::newRow("no semicolon later: rest copied") << html << "AT&T <b>x</b>" << "AT&T <b>x</b>";
        // The ampersand starts a reference that runs to the next semicolon. It names nothing
        // known, so that whole stretch is copied, b tags included; tag removal resumes behind it
        // and takes the i tags.
        QTest::newRow("semicolon later: copied up to it") << html << "AT&T <b>x</b>; <i>y</i>" << "AT&T <b>x</b>; y";
        QTest::newRow("tags leave no separator") << html << "<p>Hello</p><p>World</p>" << "HelloWorld";
        QTest::newRow("lone less-than drops the rest") << html << "1 < 2 and more" << "1 ";
        // When dropping the tags leaves nothing, the source text is used, so the body is not
        // empty.
        QTest::newRow("tags alone: raw text") << html << "<br>" << "<br>";
        QTest::newRow("markdown") << markdown << "**Hi** _there_" << "Hi there\n";
        QTest::newRow("markdown entity") << markdown << "a &amp; b" << "a & b\n";
        // Only the head of a long Markdown text is rendered: a reference
        // defined past it leaves the link in the head as text.
        const QString reference = QStringLiteral("\n\n[a]: http://example.com\n");
        QTest::newRow("markdown reference within the head")
            << markdown << "[a]\n\n" + QString(100, QLatin1Char('x')) + reference
            << "a\n" + QString(100, QLatin1Char('x')) + "\n";
        // The filler alone is MaxMarkdownLength long, which puts the definition past the head.
        // "[a]" and the line break use 4 units of the body, leaving MaxBodyLength - 4 for the
        // filler.
        QTest::newRow("markdown reference past the head")
            << markdown << "[a]\n\n" + QString(PushTextUtil::MaxMarkdownLength, QLatin1Char('x')) + reference
            << "[a]\n" + QString(PushTextUtil::MaxBodyLength - 4, QLatin1Char('x'));
        QTest::newRow("plain text keeps tags") << plain << "<b>x</b> &amp;" << "<b>x</b> &amp;";
        QTest::newRow("code keeps tags") << int(TextMarkupType::TextCode) << "<b>x</b>" << "<b>x</b>";
        QTest::newRow("mention") << plain << "Hi @user#5" << "Hi @user5";
        QTest::newRow("escaped mention") << plain << "@@user#5" << "@user#5";
        QTest::newRow("escaped at sign before a mention") << plain << "@@@user#5" << "@@user5";
        QTest::newRow("doubled at signs elsewhere") << plain << "a@@b" << "a@b";
        QTest::newRow("missing user") << plain << "@user#77" << "@unknown77";
        QTest::newRow("author who left the room") << plain << "@user#14" << "@user14";
        QTest::newRow("user outside the room") << plain << "@user#15 @user#5" << "@unknown15 @user5";
        // The id is looked up as a number, so 012 finds user 12. An unknown user keeps the digits
        // as written: 007 gives "unknown007", not "unknown7".
        QTest::newRow("leading zeros look up the number") << plain << "@user#012 @user#007"
                                                          << "@user12 @unknown007";
        QTest::newRow("id beyond 64 bits stays") << plain << "@user#99999999999999999999"
                                                 << "@user#99999999999999999999";
        QTest::newRow("mention in markup") << html << "<b>@user#5</b>: @@" << "@user5: @";
        QTest::newRow("mention in markdown") << markdown << "*@user#12*" << "@user12\n";
        // The bound is 256 units: 250 plus the 6 of "@user#" fill it, so the 5 is gone before
        // mentions are resolved.
        QTest::newRow("cut before mentions")
            << plain << QString(250, QLatin1Char('x')) + "@user#5" + QString(43, QLatin1Char('y'))
            << QString(250, QLatin1Char('x')) + "@user#";
        // A cut through a mention's id would name the user of its first
        // digits, here member 12 for user 123.
        QTest::newRow("cut in a mention's id")
            << plain << QString(248, QLatin1Char('x')) + "@user#123 more" << QString(248, QLatin1Char('x')) + "@user#";
        // 247 + 9 units end the cut text in "@@user#12". The doubled at sign makes it plain text
        // that names nobody, so its digits may stay.
        QTest::newRow("cut in an escaped mention's id")
            << plain << QString(247, QLatin1Char('x')) + "@@user#123" << QString(247, QLatin1Char('x')) + "@user#12";
        // 246 + 10 units end in "@@@user#12". The first two at signs collapse into one and the
        // third starts a real mention, so here the partial id must go.
        QTest::newRow("cut in the id of a mention after an escaped at sign")
            << plain << QString(246, QLatin1Char('x')) + "@@@user#123" << QString(246, QLatin1Char('x')) + "@@user#";
        // The cut falls right after the line break, so the 3 beyond it does not belong to the id
        // and 12 is complete.
        QTest::newRow("line break before the digits past the cut")
            << plain << QString(247, QLatin1Char('x')) + "@user#12\n3" << QString(247, QLatin1Char('x')) + "@user12\n";
        QTest::newRow("mention ending at the cut")
            << plain << QString(249, QLatin1Char('x')) + "@user#5" + QString(44, QLatin1Char('y'))
            << QString(249, QLatin1Char('x')) + "@user5";
        // A pair the cut would split goes whole, before the mentions and
        // after: a lone half goes into the push's JSON as the escape of a
        // lone surrogate, which is no character to the services or devices.
        const QString pair = QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("cut counts UTF-16 code units")
            << plain << QString(255, QLatin1Char('x')) + pair << QString(255, QLatin1Char('x'));
        // The cut text is 8 + 247 units plus half a pair. Resolving the mention shortens it by
        // one, so a check made only on bodies that still reach the bound would miss the half.
        QTest::newRow("cut pair before a shorter mention")
            << plain << "@user#12" + QString(247, QLatin1Char('x')) + pair
            << "@user12" + QString(247, QLatin1Char('x'));
        QTest::newRow("pair within the bound stays")
            << plain << QString(254, QLatin1Char('x')) + pair + "y" << QString(254, QLatin1Char('x')) + pair;
    }

    void textMessageBody()
    {
        QFETCH(int, markup);
        QFETCH(QString, text);
        QFETCH(QString, body);
        // Mentions are resolved as seen from room 10, with a new resolver for each row.
        QCOMPARE(PushTextUtil::textMessageBody(text, TextMarkupType::fromInt(markup),
                                               MentionResolver(m_fixture->engine, 10)),
                 body);
    }

    void namedCharacterReferences()
    {
        const QHash<QString, QString> &references = PushTextUtil::namedCharacterReferences();
        // A hash holds one value per key, so a name entered twice or left out shows up in the
        // count.
        QCOMPARE(references.size(), 253);
        QCOMPARE(references.value(QStringLiteral("rang")), QString(QChar(0x3009)));
        QCOMPARE(references.value(QStringLiteral("zwnj")), QString(QChar(0x200C)));
        QCOMPARE(references.value(QStringLiteral("AElig")), QString(QChar(0x00C6)));
    }

    void cleanupTestCase() { m_fixture.reset(); }
};

QTEST_GUILESS_MAIN(PushTextUtilTest)
#include "PushTextUtilTest.moc"

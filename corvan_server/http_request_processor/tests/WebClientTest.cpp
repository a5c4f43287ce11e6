/*
 * Sends requests to a server started inside each test and compares status, headers and body.
 * HttpApiTestServer without an argument answers from the compiled-in archive, with a directory it
 * serves the files there. The directory tree is built once in initTestCase and shared, so a test
 * that adds files must not touch those the data rows name. A refusal looks different in each case:
 * a bare line from the archive, an HTML page from the web root, and an empty body for a path the
 * client does not take.
 */
#include "HttpApiTestServer.h"

#include "TestApplication.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

namespace {

// Builds the exact error page, CRLF line ends included, that the web root tests compare byte for
// byte. The text goes in unchanged, so the caller passes it already escaped for HTML.
QString webClientPage(const QString &text)
{
    return QStringLiteral("<html>\r\n<body>\r\n") + text + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

} // namespace

// The web client's files through curl on the shared TLS port, from the
// compiled-in archive or from a web root directory. Paths go as written
// (--path-as-is), so the server sees every "..".
class WebClientTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A folder below the temporary directory and not the directory itself, so that there is room
    // beside the root for a file that must stay out of reach.
    QString webRootDir() const { return m_dir.filePath(QStringLiteral("www")); }

private slots:
    // Qt Test calls this once before the first test. Each step is verified, because a link or file
    // that was not made would give the 404 that many rows expect and so hide a failure.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // www/ is the web root; secret.js lies beside it.
        QVERIFY(QDir().mkpath(webRootDir() + QStringLiteral("/static/js")));
        // A folder whose name ends like a script: its path is taken by the client, so the refusal
        // has to come from looking at what lies on the disk.
        QVERIFY(QDir().mkpath(webRootDir() + QStringLiteral("/dir.js")));
        QVERIFY(writeTestFile(webRootDir() + QStringLiteral("/index.html"), "root page"));
        QVERIFY(writeTestFile(webRootDir() + QStringLiteral("/static/js/a.js"), "var a;"));
        QVERIFY(writeTestFile(m_dir.filePath(QStringLiteral("secret.js")), "secret"));
        // QFile::link takes the target first and the link's name second. This target lies outside
        // the web root.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("secret.js")), webRootDir() + QStringLiteral("/static/js/out.js")));
        // A relative target counts from the folder of the link, so this one leads to
        // static/js/a.js and stays inside the root.
        QVERIFY(QFile::link(QStringLiteral("a.js"), webRootDir() + QStringLiteral("/static/js/in.js")));
        // Leads from www/ to its parent. "/up/secret.js" thus reaches the secret without any ".."
        // in the request, which a check of the path's text alone would miss.
        QVERIFY(QFile::link(QStringLiteral(".."), webRootDir() + QStringLiteral("/up")));
    }

    void archive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // What the body starts with.
        QTest::addColumn<QByteArray>("body");

        const QByteArray page("<!DOCTYPE html>");
        QTest::newRow("root") << "/" << 200 << page;
        QTest::newRow("page") << "/index.html" << 200 << page;
        // The length is given because the bytes start with a NUL. Without it the array would be
        // empty, and archive() reads an empty body as "no body expected".
        QTest::newRow("icon") << "/favicon.ico" << 200 << QByteArray("\0\0\1\0", 4);
        QTest::newRow("script") << "/static/js/corvan.js" << 200 << QByteArray("// ");
        QTest::newRow("style sheet") << "/static/css/corvan.css" << 200 << QByteArray("body");
        // The query takes no part in finding the file, although the whole string no longer ends in
        // ".html".
        QTest::newRow("query") << "/index.html?v=2" << 200 << page;
        // The depth runs 1, 2, 1, 0, 1: the path touches the root but never leaves it, so it is
        // resolved to "/index.html" and served.
        QTest::newRow("parent inside") << "/static/js/../../index.html" << 200 << page;
        QTest::newRow("missing") << "/a.js" << 404 << QByteArray("Resource not found: /a.js");
        // The answer shows the path as it was requested, not a resolved form.
        QTest::newRow("above the root") << "/../index.html" << 404
                                        << QByteArray("Resource not found: /../index.html");
        QTest::newRow("encoded dots") << "/static/%2e%2e/index.html" << 404
                                      << QByteArray("Resource not found: /static/%2e%2e/index.html");
        // The path goes out raw and comes back with <, >, & and the quote as entities, so it
        // cannot become markup in the answer.
        QTest::newRow("escaped in the answer") << "/<b>&\"x.js" << 404
                                               << QByteArray("Resource not found: /&lt;b&gt;&amp;&quot;x.js");
        QTest::newRow("not taken: case") << "/index.HTML" << 404 << QByteArray();
        QTest::newRow("not taken: type") << "/logo.png" << 404 << QByteArray();
    }

    // The archive's files go out without a content type, after the CORS
    // and cache headers; a path the client does not take gets no body.
    void archive()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        HttpApiTestServer server;
        const CurlAnswer answer = server.request(QStringLiteral("GET"), path, QString(), {QStringLiteral("--path-as-is")});
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.status, status);
        // The body is cut to 200 bytes for the failure message, since a served page or script may
        // be long.
        QVERIFY2(answer.body.startsWith(body), answer.body.left(200).constData());
        // Rows with an error text hold the complete body, while those of served files hold just
        // its beginning. Only the former can be compared whole.
        if (body.startsWith("Resource"))
            QCOMPARE(answer.body, body);
        // Every body starts with the empty string, so the prefix check proves nothing for these
        // rows and emptiness is checked on its own.
        if (body.isEmpty())
            QCOMPARE(answer.body, QByteArray());
        QVERIFY(!answer.headers.contains("content-type"));
        QCOMPARE(answer.headers.value("cache-control"), QByteArray("private, max-age=0, s-maxage=0, no-cache, no-store"));
    }

    void webRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        // Wraps the text in the page of the web root's refusals. The argument is the path as it
        // must appear there, that is, with entities already in place.
        const auto notFound = [](const QString &shown) {
            return webClientPage(QStringLiteral("Resource not found: ") + shown).toUtf8();
        };
        QTest::newRow("root") << "/" << 200 << QByteArray("root page");
        QTest::newRow("script") << "/static/js/a.js" << 200 << QByteArray("var a;");
        QTest::newRow("link inside the root") << "/static/js/in.js" << 200 << QByteArray("var a;");
        // Resolves to "/static/js/a.js": the "." is dropped and ".." takes back the first "js".
        QTest::newRow("parent inside") << "/static/./js/../js/a.js" << 200 << QByteArray("var a;");
        QTest::newRow("missing") << "/missing.js" << 404 << notFound("/missing.js");
        QTest::newRow("folder") << "/dir.js" << 404 << notFound("/dir.js");
        QTest::newRow("above the root") << "/../secret.js" << 404 << notFound("/../secret.js");
        QTest::newRow("above the root later") << "/static/../../secret.js" << 404 << notFound("/static/../../secret.js");
        // A link out of the root gets the same answer as a file that does not exist, so the reply
        // does not tell that there is something behind it.
        QTest::newRow("link out of the root") << "/static/js/out.js" << 404 << notFound("/static/js/out.js");
        QTest::newRow("folder link out of the root") << "/up/secret.js" << 404 << notFound("/up/secret.js");
        QTest::newRow("escaped in the page") << "/<b>&\"x.js" << 404 << notFound("/&lt;b&gt;&amp;&quot;x.js");
        // The body is empty here and not the HTML page, which is kept for paths that the client
        // takes but cannot find.
        QTest::newRow("not taken") << "/index.HTML" << 404 << QByteArray();
    }

    // Files of the web root, and only those: no path leads out of it, and
    // no page tells where the files lie.
    void webRoot()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        HttpApiTestServer server(webRootDir());
        const CurlAnswer answer = server.request(QStringLiteral("GET"), path, QString(), {QStringLiteral("--path-as-is")});
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.status, status);
        // Compared whole, unlike in archive(), because the test wrote these files itself and knows
        // each byte.
        QCOMPARE(answer.body, body);
        QVERIFY(!answer.headers.contains("content-type"));
    }

    // A file the server may not read answers 500, naming the path only.
    void unreadableFile()
    {
        // Permission bits do not stop root from reading, so the request would answer 200 and the
        // test would fail for no fault of the server.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        const QString file = webRootDir() + QStringLiteral("/locked.js");
        QVERIFY(writeTestFile(file, "locked"));
        // An empty set clears all permission bits. It has to follow the writing, which needs write
        // access to the file.
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        HttpApiTestServer server(webRootDir());
        const CurlAnswer answer = server.request(QStringLiteral("GET"), QStringLiteral("/locked.js"));
        QCOMPARE(answer.status, 500);
        QCOMPARE(answer.body, webClientPage(QStringLiteral("Cannot read file: /locked.js")).toUtf8());
    }

    // The web root is read anew for every request.
    void webRootChangesAtOnce()
    {
        // One server answers both requests below. With a new one for the second request, a
        // remembered 404 would go unnoticed.
        HttpApiTestServer server(webRootDir());
        const QString file = webRootDir() + QStringLiteral("/late.js");
        QCOMPARE(server.request(QStringLiteral("GET"), QStringLiteral("/late.js")).status, 404);
        QVERIFY(writeTestFile(file, "late"));
        QCOMPARE(server.request(QStringLiteral("GET"), QStringLiteral("/late.js")).body, QByteArray("late"));
        // The web root is shared by the whole class, so the file is taken away again.
        QVERIFY(QFile::remove(file));
    }
};

CORVAN_TEST_APPLICATION_MAIN(WebClientTest)

#include "WebClientTest.moc"

/*
 * Checks two static functions on request paths: one decides whether a path is taken for the web
 * client, the other resolves its dot and empty segments. Qt Test runs a slot once per row of the
 * slot with the same name plus "_data". QFETCH finds the columns by name, so name and type must
 * agree in both slots.
 */
#include "WebClientPath.h"

#include <QTest>

using http_request_processor_impl::WebClientPath;

class WebClientPathTest : public QObject
{
    Q_OBJECT

private slots:
    void pattern_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("taken");

        QTest::newRow("root") << "/" << true;
        QTest::newRow("page") << "/index.html" << true;
        QTest::newRow("script") << "/static/js/x.js" << true;
        QTest::newRow("style") << "/static/css/x.css" << true;
        QTest::newRow("icon") << "/favicon.ico" << true;
        // Has no dot at all and is still taken, with X standing where "/index.html" has its dot. A
        // pattern with a literal dot there would fail this row.
        QTest::newRow("any character before the extension") << "/indexXhtml" << true;
        QTest::newRow("upper case") << "/index.HTML" << false;
        QTest::newRow("picture") << "/logo.png" << false;
        QTest::newRow("data") << "/data.json" << false;
        QTest::newRow("more after the extension") << "/x.js.map" << false;
        // In a regular expression "$" also matches before a final newline, so a pattern that
        // relies on it alone would take this path.
        QTest::newRow("a newline at the end") << "/x.js\n" << false;
        QTest::newRow("blank inside") << "/a b.js" << false;
        QTest::newRow("two slashes") << "//" << false;
        QTest::newRow("empty") << "" << false;
    }

    // The pattern matches whole paths only.
    void pattern()
    {
        QFETCH(QString, path);
        QFETCH(bool, taken);

        QCOMPARE(WebClientPath::isWebClientPath(path), taken);
    }

    void normalized_data()
    {
        QTest::addColumn<QString>("path");
        // Null: refused.
        QTest::addColumn<QString>("normalized");

        QTest::newRow("plain") << "/static/js/x.js" << "/static/js/x.js";
        QTest::newRow("dot segments") << "/./static/./x.js" << "/static/x.js";
        QTest::newRow("empty segments") << "//static///x.js" << "/static/x.js";
        QTest::newRow("parent inside") << "/static/js/../x.js" << "/static/x.js";
        QTest::newRow("back to the root") << "/static/../x.js" << "/x.js";
        QTest::newRow("above the root") << "/../x.js" << QString();
        QTest::newRow("above the root later") << "/static/../../x.js" << QString();
        // Counted in folders below the root, the depth runs -1, 0, 1. The path ends inside the
        // root, but a single step above it is enough for a refusal.
        QTest::newRow("above the root and back") << "/../static/x.js" << QString();
        QTest::newRow("encoded dots stay a name") << "/%2e%2e/x.js" << "/%2e%2e/x.js";
        QTest::newRow("three dots are a name") << "/.../x.js" << "/.../x.js";
        // The C++ literal holds one backslash, so the segment is the single name "..\x.js" and not
        // a step to the parent.
        QTest::newRow("backslash is a character") << "/..\\x.js" << "/..\\x.js";
        // Joined from pieces because a plain literal would end at the NUL. The path still ends in
        // ".js", so only the NUL can be the cause of the refusal.
        QTest::newRow("NUL") << QStringLiteral("/x.js") + QChar(0) + QStringLiteral(".js") << QString();
    }

    void normalized()
    {
        QFETCH(QString, path);
        QFETCH(QString, normalized);

        const QString result = WebClientPath::normalized(path);
        // QString compares null and empty as equal, so the next check alone would let an empty
        // result pass for a refusal.
        QCOMPARE(result.isNull(), normalized.isNull());
        QCOMPARE(result, normalized);
    }
};

QTEST_GUILESS_MAIN(WebClientPathTest)

#include "WebClientPathTest.moc"

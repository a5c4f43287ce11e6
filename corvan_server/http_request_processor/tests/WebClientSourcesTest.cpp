#include "WebClientSources.h"

#include "LogCapture.h"
#include "ZipTestArchive.h"

#include <QtEndian>
#include <QTest>

using http_request_processor_impl::WebClientSources;

namespace {

QByteArray webClientTestArchive()
{
    return makeZipTestArchive({{QStringLiteral("corvan_web_client/index.html"), "<html>page</html>", 8},
                               {QStringLiteral("corvan_web_client/static/js/x.js"), "var x = 1;", 12},
                               {QStringLiteral("corvan_web_client/favicon.ico"), "icon", 0},
                               {QStringLiteral("corvan_web_client/empty.css"), "", 8},
                               {QStringLiteral("elsewhere/a.js"), "elsewhere", 8}});
}

} // namespace

// The files of the web client from a ZIP archive: each decompressed once,
// a damaged archive answers nothing and says why.
class WebClientSourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void fileData_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("data");

        QTest::newRow("deflated") << "/index.html" << QByteArray("<html>page</html>");
        QTest::newRow("bzip2") << "/static/js/x.js" << QByteArray("var x = 1;");
        QTest::newRow("stored") << "/favicon.ico" << QByteArray("icon");
        QTest::newRow("empty file") << "/empty.css" << QByteArray();
        QTest::newRow("missing") << "/a.js" << QByteArray();
        QTest::newRow("outside the client's folder") << "/../elsewhere/a.js" << QByteArray();
        QTest::newRow("letter case counts") << "/INDEX.html" << QByteArray();
    }

    void fileData()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, data);

        WebClientSources sources(nullptr, webClientTestArchive());
        LogCapture log;
        QCOMPARE(sources.fileData(path), data);
        QCOMPARE(log.lines(), QStringList());
    }

    // The bytes are read where they lie: after the first read of a file, a
    // damage to them spares that file, which comes from the cache, and
    // refuses the others.
    void servesFromTheCache()
    {
        QByteArray bytes = webClientTestArchive();
        WebClientSources sources(nullptr, QByteArray::fromRawData(bytes.constData(), bytes.size()));
        QCOMPARE(sources.fileData(QStringLiteral("/index.html")), QByteArray("<html>page</html>"));
        // The first local header loses its signature; bytes is not shared,
        // so this writes where the reader reads.
        bytes.data()[0] = 'X';
        LogCapture log;
        QCOMPARE(sources.fileData(QStringLiteral("/index.html")), QByteArray("<html>page</html>"));
        QCOMPARE(log.lines(), QStringList());
        QCOMPARE(sources.loadFileData(QStringLiteral("/index.html")), QByteArray());
        QCOMPARE(log.lines(), QStringList{"critical Entry \"corvan_web_client/index.html\" has no local header"});
    }

    // Every file of a damaged archive is missing, and each request tries
    // the archive again.
    void damagedArchive()
    {
        QByteArray bytes = webClientTestArchive();
        bytes.chop(22);
        WebClientSources sources(nullptr, bytes);
        LogCapture log;
        QCOMPARE(sources.fileData(QStringLiteral("/index.html")), QByteArray());
        QCOMPARE(sources.fileData(QStringLiteral("/index.html")), QByteArray());
        const QString refusal = QStringLiteral("critical Not a ZIP archive: no end of central directory record");
        QCOMPARE(log.lines(), QStringList({refusal, refusal}));
    }

    // A declared size beyond the limit is refused before anything is
    // allocated or inflated.
    void refusesOversizedFiles()
    {
        QByteArray bytes = webClientTestArchive();
        const qint64 directory = qFromLittleEndian<quint32>(bytes.constData() + bytes.size() - 22 + 16);
        qToLittleEndian<quint32>(0xF0000000, bytes.data() + directory + 24);
        WebClientSources sources(nullptr, bytes);
        LogCapture log;
        QCOMPARE(sources.fileData(QStringLiteral("/index.html")), QByteArray());
        QCOMPARE(log.lines(), QStringList{"critical Web client file \"/index.html\" declares 4026531840 bytes, more "
                                          "than 67108864"});
    }

    // The archive compiled into the program holds the client's files.
    void compiledInArchive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("start");

        QTest::newRow("page") << "/index.html" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("icon") << "/favicon.ico" << QByteArray("\0\0\1\0", 4);
        QTest::newRow("script") << "/static/js/corvan.js" << QByteArray("// ");
        QTest::newRow("style sheet") << "/static/css/corvan.css" << QByteArray("body");
    }

    void compiledInArchive()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, start);

        WebClientSources sources(nullptr);
        QVERIFY(sources.fileData(path).startsWith(start));
    }
};

QTEST_GUILESS_MAIN(WebClientSourcesTest)

#include "WebClientSourcesTest.moc"

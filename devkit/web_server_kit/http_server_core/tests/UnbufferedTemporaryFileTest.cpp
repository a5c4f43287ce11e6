/*
 * Checks that the file opens for reading and writing without a buffer whatever mode is requested,
 * and that it leaves the disk with its object.
 */
#include "UnbufferedTemporaryFile.h"

#include <QFile>
#include <QTest>

using http_server_core_impl::UnbufferedTemporaryFile;

class UnbufferedTemporaryFileTest : public QObject
{
    Q_OBJECT

private slots:
    void opensForReadingAndWritingUnbuffered_data()
    {
        QTest::addColumn<int>("requested");
        QTest::newRow("read only") << int(QIODevice::ReadOnly);
        QTest::newRow("write only, truncate") << int(QIODevice::WriteOnly | QIODevice::Truncate);
        QTest::newRow("read and write") << int(QIODevice::ReadWrite);
    }

    void opensForReadingAndWritingUnbuffered()
    {
        QFETCH(int, requested);
        auto *file = new UnbufferedTemporaryFile;
        QIODevice *device = file;
        QVERIFY(device->open(QIODevice::OpenMode(requested)));
        QCOMPARE(device->openMode(), QIODevice::ReadWrite | QIODevice::Unbuffered);
        QCOMPARE(device->write("abc"), qint64(3));
        // The write left the position at 3, so without going back the read would start behind the
        // data and find nothing.
        QVERIFY(device->seek(0));
        QCOMPARE(device->readAll(), QByteArray("abc"));

        // The name is kept in a local because the object is gone when the path is checked again.
        const QString path = file->fileName();
        QVERIFY(QFile::exists(path));
        delete file;
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(UnbufferedTemporaryFileTest)
#include "UnbufferedTemporaryFileTest.moc"

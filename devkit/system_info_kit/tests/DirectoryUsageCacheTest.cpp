/*
 * Tests a cached directory size against a real temporary tree, with the cache's clock replaced by
 * a variable the tests move by hand. A test asks for the sum once, changes the tree, a directory
 * stamp or the clock, and asks again. The sum shows whether the figure is right, and walkCount
 * shows whether it came from a new walk or from the cache. Both are needed, since a cache that
 * walked on every call would still give right sums.
 */
#include "DirectoryUsageCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using system_info_kit_impl::DirectoryUsageCache;

// The walk is replaced by stamp checks between changes; these cases show
// that every kind of change still leads to a new walk and a true figure.
class DirectoryUsageCacheTest : public QObject
{
    Q_OBJECT

    static constexpr qint64 FixtureBytes = 100 + 7 + 1000 + 10 + 20;

    // Pointers, so that init and cleanup can build and drop the tree and the cache around every
    // test function and every data row; no change carries over to the next case.
    QTemporaryDir *m_dir = nullptr;
    QTemporaryDir *m_outside = nullptr;
    DirectoryUsageCache *m_cache = nullptr;
    // The time the cache sees, in milliseconds since the epoch. The clock set in init reads this
    // member at each call, so an assignment takes effect at once.
    qint64 m_now = 0;

    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    // True only if all bytes were accepted. The default mode replaces the content of an existing
    // file; Append makes it grow in place.
    static bool writeFile(const QString &path, qint64 size, QIODevice::OpenMode mode = QIODevice::WriteOnly)
    {
        QFile file(path);
        return file.open(mode) && file.write(QByteArray(size, 'x')) == size;
    }

    // Directory stamps far in the past, so the first walk counts as settled
    // and a change always gives a different stamp.
    static bool setStamp(const QString &path, qint64 utcMillis)
    {
        // Splits milliseconds into seconds and nanoseconds: 1500 becomes 1 s and 500,000,000 ns.
        // The pair below sets the access and the modification time alike.
        const timespec time{time_t(utcMillis / 1000), long(utcMillis % 1000) * 1'000'000};
        const timespec times[2] = {time, time};
        return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }

    // Has to run after the tree is complete, because creating a file, link or subdirectory renews
    // the stamp of the directory that holds it. A new directory in the fixture belongs in this
    // list too, or its fresh stamp would keep the cache walking.
    bool ageDirectories() const
    {
        const qint64 old = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        for (const char *relative : {".", "sub", "sub/deeper", ".hiddendir", "empty"}) {
            if (!setStamp(path(QLatin1String(relative)), old))
                return false;
        }
        return true;
    }

    qint64 used(bool *ok = nullptr)
    {
        // Starts at -1, which no real sum can be, so a call that sets no figure cannot pass for an
        // empty directory.
        qint64 bytes = -1;
        const bool done = m_cache->usedBytes(m_dir->path(), {}, &bytes);
        if (ok)
            *ok = done;
        return bytes;
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        m_outside = new QTemporaryDir;
        QVERIFY(m_dir->isValid() && m_outside->isValid());
        QDir root(m_dir->path());
        QVERIFY(root.mkpath(QStringLiteral("sub/deeper")) && root.mkpath(QStringLiteral(".hiddendir"))
                && root.mkpath(QStringLiteral("empty")));
        QVERIFY(writeFile(path("a.bin"), 100));
        QVERIFY(writeFile(path(".hidden"), 7));
        QVERIFY(writeFile(path("sub/b.bin"), 1000));
        QVERIFY(writeFile(path("sub/deeper/c.bin"), 10));
        QVERIFY(writeFile(path(".hiddendir/d.bin"), 20));
        // Links are not followed: neither the file nor the foreign tree counts.
        QVERIFY(writeFile(m_outside->filePath("big.bin"), 50000));
        QVERIFY(QFile::link(path("a.bin"), path("link-to-a")));
        QVERIFY(QFile::link(m_outside->path(), path("sub/link-to-outside")));
        QVERIFY(ageDirectories());

        // Starts at the real time, years after the aged stamps, so the first walk of a test finds
        // every directory settled.
        m_now = QDateTime::currentMSecsSinceEpoch();
        m_cache = new DirectoryUsageCache;
        m_cache->setClock([this] { return m_now; });
    }

    void cleanup()
    {
        delete m_cache;
        delete m_dir;
        delete m_outside;
        m_cache = nullptr;
        m_dir = m_outside = nullptr;
    }

    void sumsPlainFilesOnceAndReusesTheSum()
    {
        QCOMPARE(used(), FixtureBytes);
        QCOMPARE(m_cache->walkCount(), 1);
        // One millisecond short of the interval, the stored sum must still be used.
        m_now += DirectoryUsageCache::RescanInterval - 1;
        QCOMPARE(used(), FixtureBytes);
        QCOMPARE(m_cache->walkCount(), 1);
    }

    void changeLeadsToANewWalk_data()
    {
        // A change is a verb, a space and a path relative to the tree; changeLeadsToANewWalk
        // splits it at the first space and carries it out.
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("file added at the top") << "add a2.bin" << FixtureBytes + 5;
        QTest::newRow("file added deep down") << "add sub/deeper/c2.bin" << FixtureBytes + 5;
        QTest::newRow("file added in a hidden directory") << "add .hiddendir/e.bin" << FixtureBytes + 5;
        QTest::newRow("file added in an empty directory") << "add empty/f.bin" << FixtureBytes + 5;
        QTest::newRow("file removed") << "remove sub/b.bin" << FixtureBytes - 1000;
        // Takes away sub/b.bin with 1000 bytes and sub/deeper/c.bin with 10, which leaves 127 of
        // the 1137 bytes.
        QTest::newRow("directory removed") << "remove-tree sub" << FixtureBytes - 1010;
        QTest::newRow("new directory with a file") << "add new/g.bin" << FixtureBytes + 5;
        QTest::newRow("file replaced by rename") << "rename sub/b.bin" << FixtureBytes - 1000 + 5;
    }

    void changeLeadsToANewWalk()
    {
        QFETCH(QString, change);
        QFETCH(qint64, expected);
        QCOMPARE(used(), FixtureBytes);

        const QString verb = change.section(QLatin1Char(' '), 0, 0);
        const QString target = path(change.section(QLatin1Char(' '), 1));
        if (verb == QLatin1String("add")) {
            // Needed for new/g.bin, whose directory does not exist yet; for the other rows it
            // changes nothing.
            QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
            QVERIFY(writeFile(target, 5));
        } else if (verb == QLatin1String("remove")) {
            QVERIFY(QFile::remove(target));
        } else if (verb == QLatin1String("remove-tree")) {
            QVERIFY(QDir(target).removeRecursively());
        } else {
            QVERIFY(writeFile(target + QStringLiteral(".new"), 5));
            // QFile::rename does not overwrite an existing file, so the old one has to go first.
            // The directory ends up with the same names as before, and only its stamp tells of the
            // change.
            QVERIFY(QFile::remove(target));
            QVERIFY(QFile::rename(target + QStringLiteral(".new"), target));
        }

        QCOMPARE(used(), expected);
        // One walk for the first figure and exactly one more after the change.
        QCOMPARE(m_cache->walkCount(), 2);
    }

    // A file that grows in place changes no directory stamp; the periodic
    // walk catches it.
    void growthInPlaceAppearsAtTheRescan()
    {
        QCOMPARE(used(), FixtureBytes);
        // Grows b.bin from 1000 to 1024 bytes without touching the entries of sub, so the next
        // figure is still the old one.
        QVERIFY(writeFile(path("sub/b.bin"), 24, QIODevice::Append));
        m_now += 1000;
        QCOMPARE(used(), FixtureBytes);
        QCOMPARE(m_cache->walkCount(), 1);
        m_now += DirectoryUsageCache::RescanInterval;
        QCOMPARE(used(), FixtureBytes + 24);
        QCOMPARE(m_cache->walkCount(), 2);
    }

    // A change in the clock tick of the stamp seen by the walk would leave
    // the stamp equal, so a fresh stamp keeps the cache walking until it has
    // settled.
    void recentlyModifiedDirectoryIsWalkedUntilSettled()
    {
        const qint64 stamp = QDateTime(QDate(2030, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
        QVERIFY(setStamp(path("sub/deeper"), stamp));
        // The walk at +1000 still saw a fresh stamp, so the third call walks once more although
        // the settle time is over by then. That third walk is the first whose result may be kept,
        // and the fourth call reuses it.
        const QList<qint64> clock = {stamp + 500, stamp + 1000, stamp + DirectoryUsageCache::SettleTime + 1,
                                     stamp + DirectoryUsageCache::SettleTime + 500};
        const QList<int> walks = {1, 2, 3, 3};
        for (qsizetype i = 0; i < clock.size(); ++i) {
            m_now = clock.at(i);
            QCOMPARE(used(), FixtureBytes);
            QCOMPARE(m_cache->walkCount(), walks.at(i));
        }
    }

    // A stamp ahead of the clock, as the system time set back leaves it,
    // has settled once a change made now cannot share its tick: the cache
    // holds until the rescan instead of walking the tree every time until
    // the clock has caught up.
    void directoryStampedAheadOfTheClock_data()
    {
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<int>("walks");
        QTest::newRow("a day ahead") << qint64(86400000) << 1;
        QTest::newRow("an hour ahead") << qint64(3600000) << 1;
        // Here the first walk happens less than the settle time before the stamp, too close to
        // trust it, so the second call walks again.
        QTest::newRow("within the settle time") << DirectoryUsageCache::SettleTime - 1 << 2;
    }
    void directoryStampedAheadOfTheClock()
    {
        QFETCH(qint64, ahead);
        QFETCH(int, walks);
        const qint64 stamp = QDateTime(QDate(2030, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
        QVERIFY(setStamp(path("sub/deeper"), stamp));
        m_now = stamp - ahead;
        QCOMPARE(used(), FixtureBytes);
        // A small step, far from a rescan, so a second walk can only come from a stamp that has
        // not settled.
        m_now += 1;
        QCOMPARE(used(), FixtureBytes);
        QCOMPARE(m_cache->walkCount(), walks);
        // A change now still leads to a new walk.
        QVERIFY(writeFile(path("sub/deeper/c2.bin"), 5));
        // The new file gave the directory the system's present time in place of the 2030 stamp; a
        // stamp that became older must count as a change just like a newer one.
        QCOMPARE(used(), FixtureBytes + 5);
    }

    void clockGoingBackWalksAgain()
    {
        QCOMPARE(used(), FixtureBytes);
        // A single millisecond backwards is enough to make the stored sum unusable, though no
        // directory has changed.
        m_now -= 1;
        QCOMPARE(used(), FixtureBytes);
        QCOMPARE(m_cache->walkCount(), 2);
    }

    void interruptedWalkGivesNoFigure()
    {
        qint64 bytes = -1;
        // The callback asks for an interruption from the start, so the call answers false and
        // leaves the caller's variable alone.
        QVERIFY(!m_cache->usedBytes(m_dir->path(), [] { return true; }, &bytes));
        QCOMPARE(bytes, -1);
        bool ok = false;
        QCOMPARE(used(&ok), FixtureBytes);
        QVERIFY(ok);
        // The broken-off walk counts as the first one, and its partial sum must not be reused, so
        // the full figure takes a second.
        QCOMPARE(m_cache->walkCount(), 2);
    }

    void otherDirectoryIsWalked()
    {
        QCOMPARE(used(), FixtureBytes);
        qint64 bytes = -1;
        // The sum is kept for the directory it was made for; asking for a subdirectory needs its
        // own walk. The 50000 bytes behind the link in sub stay out of the 1010.
        QVERIFY(m_cache->usedBytes(path("sub"), {}, &bytes));
        QCOMPARE(bytes, 1010);
        QCOMPARE(m_cache->walkCount(), 2);
    }

    void removedDirectoryGivesZeroAfterAWalk()
    {
        QCOMPARE(used(), FixtureBytes);
        QVERIFY(QDir(m_dir->path()).removeRecursively());
        // A directory that is gone counts as 0 bytes, not as the last known sum.
        QCOMPARE(used(), 0);
        QCOMPARE(m_cache->walkCount(), 2);
    }
};

QTEST_GUILESS_MAIN(DirectoryUsageCacheTest)
#include "DirectoryUsageCacheTest.moc"

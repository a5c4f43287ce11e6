/*
 * Builds one small tree with hidden entries, a nested folder and a link to its own parent, then
 * compares what the walker returns with it. Results are made relative to the temporary folder so
 * that they can be checked against fixed names.
 */
#include "FileTreeWalker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The walk's order and what it leaves out, over a small folder tree.
class FileTreeWalkerTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Creates an empty file together with its missing parent folders.
    void touch(const QString &relativePath)
    {
        const QString path = m_dir.filePath(relativePath);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QStringList walk(const QStringList &paths)
    {
        QStringList visited;
        FileTreeWalker walker(paths);
        // An entry with an empty path marks the end of the walk.
        for (QFileInfo info = walker.next(); !info.filePath().isEmpty(); info = walker.next())
            visited.append(QDir(m_dir.path()).relativeFilePath(info.filePath()));
        return visited;
    }

private slots:
    void initTestCase()
    {
        touch(QStringLiteral("a/one.txt"));
        touch(QStringLiteral("a/sub/two.txt"));
        touch(QStringLiteral("a/.hidden.txt"));
        touch(QStringLiteral("a/.hiddenDir/three.txt"));
        touch(QStringLiteral("b/four.txt"));
        // A link back to its own folder is listed, not entered.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("b")), m_dir.filePath(QStringLiteral("b/loop"))));
    }

    void walksDepthFirst()
    {
        // Seven entries are expected: a, its two visible children and the file in sub make four,
        // which puts b at index 4, and b has two children. The hidden entries and the missing
        // start path add nothing.
        const QStringList visited = walk({m_dir.filePath(QStringLiteral("a")), m_dir.filePath(QStringLiteral("b")),
                                          m_dir.filePath(QStringLiteral("missing"))});
        // The listing order inside a folder is the file system's; the shape is fixed.
        QCOMPARE(visited.size(), 7);
        QCOMPARE(visited.first(), QStringLiteral("a"));
        QCOMPARE(visited.indexOf(QStringLiteral("b")), 4);
        // sub holds a single file, so depth first means that file comes right after it.
        QVERIFY(visited.indexOf(QStringLiteral("a/sub")) + 1 == visited.indexOf(QStringLiteral("a/sub/two.txt")));
        QVERIFY(visited.contains(QStringLiteral("a/one.txt")));
        // Compared as a set because the order inside b is not fixed.
        QCOMPARE(QSet<QString>(visited.begin() + 5, visited.end()),
                 (QSet<QString>{QStringLiteral("b/four.txt"), QStringLiteral("b/loop")}));
    }

    void walksFileAndNothing()
    {
        // A file given as a start path is returned itself.
        QCOMPARE(walk({m_dir.filePath(QStringLiteral("b/four.txt"))}), QStringList{QStringLiteral("b/four.txt")});
        QCOMPARE(walk({}), QStringList{});
    }
};

QTEST_GUILESS_MAIN(FileTreeWalkerTest)
#include "FileTreeWalkerTest.moc"

#pragma once

#include "LogCapture.h"
#include "PermissionWatcher.h"
#include "PermissionsFixture.h"

#include <QTest>

#include <functional>
#include <typeinfo>
#include <memory>

// One table for a family of rules: the state written before, the watcher
// built on it, its answer and the exact log lines of its evaluation. Every
// case also checks that a clone, built on the same state, answers and logs
// the same: a clone that lost or swapped an argument shows up here.
using Setup = std::function<void(PermissionsFixture &)>;
using MakeWatcher = std::function<PermissionWatcher *(Engine *)>;
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(MakeWatcher)

// Failure messages of QCOMPARE on permissions; found by argument lookup.
inline char *toString(const Permission &permission)
{
    return QTest::toString(permission.isGranted() ? QStringLiteral("granted") : QLatin1String("denied: ") + permission.explanation());
}

namespace permission_watcher_cases {

inline void addColumns()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<MakeWatcher>("makeWatcher");
    QTest::addColumn<bool>("isGranted");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QStringList>("log");
}

inline void granted(const char *name, const Setup &setup, const MakeWatcher &makeWatcher,
                    const QStringList &log = {})
{
    QTest::newRow(name) << setup << makeWatcher << true << QString() << log;
}

inline void denied(const char *name, const Setup &setup, const MakeWatcher &makeWatcher,
                   const QString &explanation = {}, const QStringList &log = {})
{
    QTest::newRow(name) << setup << makeWatcher << false << explanation << log;
}

inline void check()
{
    QFETCH(Setup, setup);
    QFETCH(MakeWatcher, makeWatcher);
    QFETCH(bool, isGranted);
    QFETCH(QString, explanation);
    QFETCH(QStringList, log);

    PermissionsFixture fixture;
    setup(fixture);
    std::unique_ptr<PermissionWatcher> watcher;
    {
        LogCapture capture;
        watcher.reset(makeWatcher(fixture.engine));
        QCOMPARE(capture.lines(), log);
    }
    QCOMPARE(watcher->permission().isGranted(), isGranted);
    QCOMPARE(watcher->permission().explanation(), explanation);

    LogCapture capture;
    QObject parent;
    PermissionWatcher *clone = watcher->clone(&parent);
    QCOMPARE(clone->parent(), &parent);
    QVERIFY(typeid(*clone) == typeid(*watcher));
    QCOMPARE(capture.lines(), log);
    QCOMPARE(clone->permission(), watcher->permission());
}

} // namespace permission_watcher_cases

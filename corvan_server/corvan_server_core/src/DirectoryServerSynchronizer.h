#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

class DirectoryServerSession;
class DirectoryServerSyncRun;
class Engine;
class EngineEvent;
class GreenTimer;

// Keeps the local users in step with the directory while the administrators
// have user synchronisation enabled: each run binds as the directory's
// administrator, searches every user entry, creates or updates one local
// user per entry and suspends the directory users the directory no longer
// holds, in slices between which clients are served. A run starts at the
// first timer tick after start-up, on every change of the directory
// options, and at the configured interval (at least 30 s) after the start
// of the previous one; a run still applying its entries then ends first.
// A search that the server does not end with success changes nothing.
// Main thread only.
class DirectoryServerSynchronizer : public QObject
{
    Q_OBJECT

public:
    DirectoryServerSynchronizer(Engine *engine, QObject *parent);

    void onEngineEvent(const EngineEvent &event);
    // Ends a run in progress and starts a new one, when enabled.
    void synchronize();
    void releaseDirectoryServerSession();
    void onDirectoryServerSessionStateChanged();
    void onDirectoryServerUsersSearchResultsStateChanged();
    // Entries or users per slice of a run, for tests that need many slices.
    void setSliceSize(int sliceSize) { m_sliceSize = sliceSize; }

private:
    void onIntervalElapsed();
    void onRunFinished();
    void releaseRun();

    Engine *m_engine;
    QPointer<DirectoryServerSession> m_session;
    GreenTimer *m_timer;
    DirectoryServerSyncRun *m_run = nullptr;
    int m_sliceSize;
    // Whether a search was sent and its run not yet made.
    bool m_isSearchUnderWay = false;
    // The users made since that search was sent, which it cannot hold;
    // none when some were made unannounced.
    std::optional<QSet<qint64>> m_usersMadeSinceSearch = QSet<qint64>();
    // The interval elapsed while a run applied its entries.
    bool m_isRunDue = false;
};

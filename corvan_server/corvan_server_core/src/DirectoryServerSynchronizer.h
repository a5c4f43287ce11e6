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
// A search that the server does not end with success changes nothing, and
// neither does a run whose directory has not ended its search within
// AnswerTimeoutInMillis of the run's start, or before the next run if that
// comes first: it is given up with a warning.
// Main thread only.
class DirectoryServerSynchronizer : public QObject
{
    Q_OBJECT

public:
    // Above the search's own time limit with room for a large answer: a
    // directory that takes the connection and then says nothing, or a byte
    // now and then, would hold the run unseen until the next one.
    static constexpr qint64 AnswerTimeoutInMillis = 300000;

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
    void onAnswerTimeout();
    void giveUpUnansweredRun(qint64 waitedMillis);

    Engine *m_engine;
    QPointer<DirectoryServerSession> m_session;
    GreenTimer *m_timer;
    // Runs from a run's start until its session is released.
    GreenTimer *m_answerTimer;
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

#pragma once

#include <QObject>
#include <QPointer>

class DirectoryServerSession;
class Engine;
class EngineEvent;
class GreenTimer;

// Keeps the local users in step with the directory while the administrators
// have user synchronisation enabled: each run binds as the directory's
// administrator, searches every user entry, creates or updates one local
// user per entry and suspends the directory users the directory no longer
// holds. A run starts at the first timer tick after start-up, on every
// change of the directory options, and at the configured interval (at
// least 30 s) after the start of the previous one. A search that the
// server does not end with success changes nothing. Main thread only.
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

private:
    Engine *m_engine;
    QPointer<DirectoryServerSession> m_session;
    GreenTimer *m_timer;
};

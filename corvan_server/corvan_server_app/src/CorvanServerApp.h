#pragma once

#include "CommandLineArgs.h"
#include "SslCertificate.h"

#include <QCoreApplication>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class CorvanServer;
class Engine;
class QLockFile;

// The application object: its constructor performs the whole start-up in a
// fixed order, from the command line to the storage directory, the database
// lock, the conversion of a previous-format database, the engine, the
// administrator commands, the server and its listeners, and the initial
// data; its destructor tears the server and the engine with the storage
// down, then, once nothing writes to the storage directory any more, the
// lock (stop() does it earlier and tells whether the stop's last writes
// reached the disk). A start-up failure after the command line leaves a
// pending exit with status 1 that the event loop takes first; command-line
// errors end the process at once.
class CorvanServerApp : public QCoreApplication
{
public:
    CorvanServerApp(int &argc, char **argv);
    ~CorvanServerApp() override;

    // Tears the server and the storage down, as the destructor would; false
    // when a write of the stop (the cache's snapshot, the sessions' last use)
    // or one still waiting for its flush did not reach the disk. An
    // administrator command whose flush the stop overtook is told here.
    bool stop();

    // A DataLayerException out of an event handler is logged and the loop
    // goes on.
    bool notify(QObject *receiver, QEvent *event) override;

    static bool ensureStorageDir(const QString &storageDir);
    // A null certificate when no files are named; nothing when the named
    // files do not make one.
    static std::optional<SslCertificate> loadSslCertificateFromCommandLineArgs(
        const CommandLineArgs::SslArgs &sslArgs);

private:
    void start(const CommandLineArgs &commandLineArgs);

    QLockFile *m_lockFile = nullptr;
    // The storage directory, locked while the lock file is held.
    int m_storageDirLock = -1;
    Engine *m_engine = nullptr;
    CorvanServer *m_server = nullptr;
    bool m_isStopping = false;
    bool m_isStopWriteLost = false;
    bool m_isWriteLost = false;
    // Outcomes of the administrator commands not told yet; the outbox drops
    // what waits in it when it goes.
    QList<std::shared_ptr<std::function<void(bool isStored)>>> m_untoldReports;
};

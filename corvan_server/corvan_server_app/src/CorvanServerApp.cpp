#include "CorvanServerApp.h"

#include "ApplicationLogger.h"
#include "CaCertificateLoader.h"
#include "CommandLineArgsHandler.h"
#include "CorvanServer.h"
#include "CorvanServerControlExecutor.h"
#include "CorvanServerIdleDetector.h"
#include "DataLayerException.h"
#include "EngineImpl.h"
#include "EventLoopFreezeLogger.h"
#include "HeapTrimmer.h"
#include "HttpRequestProcessor.h"
#include "InitialDataFiller.h"
#include "NetworkMessageProcessor.h"
#include "ProcessLimits.h"
#include "SslCertificateFactory.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TcpConnection.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TerminationSignalListener.h"
#include "V8ToV9DatabaseConvertor.h"
#include "Version.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Takes effect as soon as the event loop runs.
void scheduleExit(int exitCode)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); });
}

constexpr int DatabaseFormatVersion = 9;

} // namespace

CorvanServerApp::CorvanServerApp(int &argc, char **argv)
    : QCoreApplication(argc, argv)
{
    // Before anything is written: the log, the lock, the database.
    corvan_server_app_impl::ProcessLimits::keepNewFilesPrivate();
    corvan_server_app_impl::ProcessLimits::ignoreFileSizeSignal();
    corvan_server_app_impl::ProcessLimits::ignoreBrokenPipeSignal();
    corvan_server_app_impl::ProcessLimits::keepLargeBuffersOnHeap();
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    new corvan_server_app_impl::TerminationSignalListener(this);
    new EventLoopFreezeLogger(this);
    setOrganizationName(QStringLiteral("Corvan"));
    setApplicationName(QStringLiteral("Corvan Server"));
    setApplicationVersion(Version(2, 6, 5, 26032613).toString());

    const CommandLineArgs commandLineArgs(*this);
    CommandLineArgs::hideSecretValues(argc, argv);
    // No thread runs before the command line is read: its refusals, help and
    // version end the process through exit(), which tears down the statics
    // a running thread may be using.
    new corvan_server_app_impl::HeapTrimmer(this);
    ApplicationLogger::instance()->setConfig(ApplicationLoggerConfig(
        true, !commandLineArgs.logDir.isEmpty(), LogSeverity::Debug, 104857600, 50, false, QString(),
        commandLineArgs.logDir));
    qInfo().noquote().nospace() << "Starting Corvan Server...";
    qInfo().noquote().nospace() << "Version: " << applicationVersion();
    qInfo().noquote().nospace() << "Open files limit: "
                                << corvan_server_app_impl::ProcessLimits::raiseOpenFilesLimit();

    // A storage error while starting (a database that cannot be opened)
    // ends the start-up like any other failure, with the lock released.
    try {
        start(commandLineArgs);
    } catch (const DataLayerException &exception) {
        qCritical() << exception.toString();
        scheduleExit(1);
    }
}

void CorvanServerApp::start(const CommandLineArgs &commandLineArgs)
{
    if (!ensureStorageDir(commandLineArgs.storageDir))
        return;
    const QString storageDir = QFileInfo(commandLineArgs.storageDir).absoluteFilePath();
    if (!QDir().mkpath(storageDir)) {
        qCritical() << "Cannot create directory:" << storageDir;
        scheduleExit(1);
        return;
    }
    const QString databaseFilePath = QFileInfo(storageDir + QStringLiteral("/corvan_server_database_v")
                                               + QString::number(DatabaseFormatVersion) + QStringLiteral(".db"))
                                         .absoluteFilePath();
    const QString lockFilePath = databaseFilePath + QStringLiteral(".lock");
    m_lockFile = new QLockFile(lockFilePath);
    m_lockFile->setStaleLockTime(0);
    m_lockFile->removeStaleLockFile();
    if (!m_lockFile->tryLock(0)) {
        // Only a lock file that exists is another process's: one that could
        // not be made or written (a full disk) is no sign of another server.
        if (m_lockFile->error() == QLockFile::LockFailedError)
            qCritical() << "Database is locked by another process.";
        else
            qCritical() << "Cannot create the database lock file (a full disk or no write access):" << lockFilePath;
        scheduleExit(1);
        return;
    }
    // A hand that deletes the lock file, or a restore that puts the folder
    // back without it, would let a second server share the database with
    // caches of its own. The folder itself is locked as well; a file system
    // that cannot lock it leaves the lock file alone on guard.
    m_storageDirLock = ::open(QFile::encodeName(storageDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_storageDirLock >= 0 && ::flock(m_storageDirLock, LOCK_EX | LOCK_NB) != 0) {
        const bool isHeld = errno == EWOULDBLOCK;
        ::close(std::exchange(m_storageDirLock, -1));
        if (isHeld) {
            qCritical() << "Database is locked by another process.";
            scheduleExit(1);
            return;
        }
    }
    // Under the lock, so that two starts never convert at once.
    if (!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(storageDir)) {
        scheduleExit(1);
        return;
    }
    if (QFileInfo::exists(databaseFilePath))
        qInfo() << "Using existing database: " << databaseFilePath;

    auto *storage = new StorageImpl(databaseFilePath, this);
    auto *storageCache = storage_cache_impl::StorageCacheImpl::create(storage, this);
    connect(storageCache, &Storage::writeTransactionStored, this, [this](qint64, bool isStored) {
        if (isStored)
            return;
        m_isWriteLost = true;
        if (m_isStopping)
            m_isStopWriteLost = true;
    });
    m_engine = new engine_impl::EngineImpl(storageCache, this);

    const QString attachmentsDir = QFileInfo(databaseFilePath).absolutePath() + QStringLiteral("/attachments");
    CaCertificateLoader::loadExtraCaCertificates();
    const std::optional<SslCertificate> sslCertificate =
        loadSslCertificateFromCommandLineArgs(commandLineArgs.sslArgs);
    if (!sslCertificate) {
        scheduleExit(1);
        return;
    }
    const CorvanServerSettings settings(commandLineArgs.listen, *sslCertificate, commandLineArgs.cloud, attachmentsDir,
                                        commandLineArgs.webApiSessionTimeout,
                                        commandLineArgs.mobileSessionTimeout);
    m_server = new CorvanServer(settings, m_engine, this);
    // Once the server hears the engine: a created user joins the rooms that
    // add new users, as one created by a request does. Its outcome is told
    // as a request's answer is, once the write is on disk.
    // A stop signal may end the event loop before the flush is heard: the
    // stop then tells it.
    const CommandLineArgsHandler commandLineArgsHandler(
        commandLineArgs, [this, outbox = QPointer(m_server->tcpConnectionPool()->outbox())](auto report) {
            auto untold = std::make_shared<std::function<void(bool isStored)>>(std::move(report));
            m_untoldReports.append(untold);
            if (outbox)
                outbox->afterStored([untold](bool isStored) {
                    if (*untold)
                        std::exchange(*untold, nullptr)(isStored);
                });
        });
    commandLineArgsHandler.execute(m_engine);
    auto *networkMessageProcessor = new NetworkMessageProcessor(m_server, m_server);
    connect(m_server, &CorvanServer::networkMessage, networkMessageProcessor,
            &NetworkMessageProcessor::onNetworkMessage);
    HttpRequestProcessor *httpRequestProcessor =
        HttpRequestProcessor::create(m_server, networkMessageProcessor, commandLineArgs.webRootDir, m_server);
    connect(m_server, &CorvanServer::httpRequest, httpRequestProcessor, &HttpRequestProcessor::handleHttpConnection);
    if (!m_server->restartTcpUdpListeners()) {
        qCritical() << "Cannot listen on" << commandLineArgs.listen.toHostPortString();
        scheduleExit(1);
        return;
    }

    if (commandLineArgs.cloud) {
        if (commandLineArgs.idleTimeoutInSec != 0) {
            auto *idleDetector =
                new CorvanServerIdleDetector(commandLineArgs.idleTimeoutInSec, m_server->tcpConnectionPool(), this);
            idleDetector->followWebConnections(m_server);
        }
        if (!commandLineArgs.controlServer.m_isNull) {
            CorvanServerControlExecutor *controlExecutor = CorvanServerControlExecutor::create(
                m_engine, commandLineArgs.controlServer, m_server->listenAddress(), this);
            controlExecutor->start();
        }
    }

    if (!InitialDataFiller::fillDatabaseIfEmpty(commandLineArgs.testDataFillerConfig, commandLineArgs.cloud,
                                                m_server))
        scheduleExit(1);
}

CorvanServerApp::~CorvanServerApp()
{
    stop();
}

bool CorvanServerApp::stop()
{
    m_isStopping = true;
    delete std::exchange(m_server, nullptr);
    // With the storage, which saves its cache and flushes its log.
    delete std::exchange(m_engine, nullptr);
    for (const auto &untold : std::exchange(m_untoldReports, {})) {
        if (*untold)
            std::exchange(*untold, nullptr)(!m_isWriteLost);
    }
    // The lock goes last: a next start may take the storage directory once
    // it has gone. The work on the thread pool writes there (thumbnails,
    // attachment files) and ends first.
    QThreadPool::globalInstance()->waitForDone();
    delete std::exchange(m_lockFile, nullptr);
    if (m_storageDirLock >= 0)
        ::close(std::exchange(m_storageDirLock, -1));
    return !m_isStopWriteLost;
}

bool CorvanServerApp::notify(QObject *receiver, QEvent *event)
{
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (const DataLayerException &exception) {
        qCritical() << exception.toString();
        return false;
    }
}

bool CorvanServerApp::ensureStorageDir(const QString &storageDir)
{
    const QString parentPath = QFileInfo(storageDir).absolutePath();
    if (!QDir().mkpath(parentPath)) {
        qCritical() << "Cannot create storage folder:" << parentPath;
        scheduleExit(1);
        return false;
    }
    return true;
}

std::optional<SslCertificate> CorvanServerApp::loadSslCertificateFromCommandLineArgs(
    const CommandLineArgs::SslArgs &sslArgs)
{
    if (sslArgs.certificateFile.isEmpty() && sslArgs.privateKeyFile.isEmpty())
        return SslCertificate();
    QList<QString> errors;
    const SslCertificate certificate = SslCertificateFactory::createFromFile(
        sslArgs.certificateFile, sslArgs.privateKeyFile, sslArgs.privateKeyPassword.toUtf8(), &errors);
    if (certificate.isNull()) {
        qCritical().noquote() << "Cannot create SSL certificate from the provided command line arguments.:\n\t"
                              << errors.join(QStringLiteral("\n\t"));
        return std::nullopt;
    }
    qInfo() << "SSL certificate loaded successfully from the provided command line arguments.";
    return certificate;
}

#pragma once

#include "HostPort.h"

#include <QString>
#include <QStringList>

class QCoreApplication;

// The process's own settings, read once from the command line. Building it
// either succeeds or ends the process: a refusal is logged critical and
// exits with status 1, help and version exit with 0.
class CommandLineArgs
{
public:
    struct SslArgs
    {
        QString certificateFile;
        QString privateKeyFile;
        QString privateKeyPassword;
    };

    // Reads the application's arguments.
    explicit CommandLineArgs(const QCoreApplication &application);
    // The same on a given list, the program first.
    explicit CommandLineArgs(const QStringList &arguments);

    // Overwrites the values of the password options in the process's own
    // argument memory, which every local user can read in the process list
    // for as long as the server runs. Call it once they are read.
    static void hideSecretValues(int argc, char **argv);

    bool cloud = false;
    HostPort listen;
    QString storageDir = QStringLiteral("./storage");
    SslArgs sslArgs;
    bool createAdmin = false;
    bool changePassword = false;
    QString userName;
    QString password;
    HostPort controlServer;
    qint32 idleTimeoutInSec = 0;
    qint32 webApiSessionTimeout = 0;
    qint32 mobileSessionTimeout = 0;
    QString testDataFillerConfig;
    QString webRootDir;
    QString logDir;
};

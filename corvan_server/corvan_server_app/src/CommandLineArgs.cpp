/*
 * Turns the process's argument list into checked settings, or ends the process with a message. The
 * constructor first pulls out the cloud switch, which decides what options the parser knows, then
 * declares the options, builds the help text, parses, and copies and checks the values group by
 * group. A failed check goes through a refusal that does not return, so the code after it can rely
 * on the value. Masking of passwords works apart from the parser, on the raw argument memory, and
 * has to recognise the password options in the same spellings as the parser does.
 */
#include "CommandLineArgs.h"

#include "PasswordInputValidator.h"
#include "UserNameInputValidator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The name as the messages and help show it, quoted and with two dashes: listen becomes
// '--listen'. An option with several names would show its first.
QString optionDisplayName(const QCommandLineOption &option)
{
    return QStringLiteral("'--") + option.names().constFirst() + QLatin1Char('\'');
}

QString usageExample(const QString &program, const QString &description,
                     const QList<std::pair<QCommandLineOption, QString>> &optionValues)
{
    QString text = QStringLiteral("\r\n\r\nExample (") + description + QStringLiteral("):\r\n");
    text += QStringLiteral("  ") + program;
    for (const auto &[option, value] : optionValues) {
        // A switch such as create-admin has an empty value and already leaves a space at the end;
        // without this test two spaces would stand before the next option.
        if (!text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
        text += QStringLiteral("--") + option.names().constFirst() + QLatin1Char(' ') + value;
    }
    return text;
}

// The refusals end the process before the logger exists, so they reach the
// default message output.
[[noreturn]] void refuseCommandLineArgs(const QString &text)
{
    qCritical() << text;
    std::exit(EXIT_FAILURE);
}

// The ending has to begin with its own space, as it is joined straight to the option: "The
// '--listen' option is required."
QString commandLineArgsRequiredText(const QCommandLineOption &option, const QString &ending)
{
    return QStringLiteral("The ") + optionDisplayName(option) + ending;
}

// Fills out with a host and port or ends the process. An absent option and one given with an empty
// value look the same here and are refused as missing; text that does not parse gets a different
// message, which names the expected format.
void parseCommandLineHostPort(const QCommandLineParser &parser, const QCommandLineOption &option, HostPort *out)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        refuseCommandLineArgs(commandLineArgsRequiredText(option, QStringLiteral(" option is required.")));
    *out = HostPort::fromString(value);
    // The result is stored before it is tested, but a null one never reaches the caller, because
    // the refusal exits.
    if (out->m_isNull) {
        refuseCommandLineArgs(QStringLiteral("Invalid ") + optionDisplayName(option) + QStringLiteral(" option. ")
                          + option.valueName() + QStringLiteral(" format is expected."));
    }
}

// An absent or empty option gives absentValue. Other text has to be a whole decimal number that
// fits an int: 90 is taken, while 90s and 2147483648 make toInt report failure and end the
// process.
qint32 parseCommandLineSeconds(const QCommandLineParser &parser, const QCommandLineOption &option, qint32 absentValue)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        return absentValue;
    bool ok = false;
    const int seconds = value.toInt(&ok, 10);
    if (!ok)
        refuseCommandLineArgs(commandLineArgsRequiredText(option, QStringLiteral(" option is invalid.")));
    return seconds;
}

// Names without dashes, spelled as in the option declarations of the constructor. An option that
// carries another secret has to be added here as well, or its value stays readable in the process
// list.
const char *const CommandLineArgsSecretOptions[] = {"password", "ssl-private-key-password"};

// The option an argument names (one or two dashes, as the parser takes
// them), with where its inline value starts or null.
bool isCommandLineSecretOption(char *argument, char **inlineValue)
{
    if (argument[0] != '-')
        return false;
    // Both -password and --password lead to the same name. Reading the second character is valid
    // even for a lone dash, where it is the terminator.
    char *name = argument + (argument[1] == '-' ? 2 : 1);
    for (const char *option : CommandLineArgsSecretOptions) {
        const size_t length = std::strlen(option);
        // This compares just the first length characters, so the character after them decides. For
        // --password=abc the length is 8, name[8] is the equals sign and the value starts at name
        // + 9. A longer name such as --passwords matches neither case below and is not taken for
        // the secret option.
        if (std::strncmp(name, option, length) != 0)
            continue;
        if (name[length] == '\0') {
            *inlineValue = nullptr;
            return true;
        }
        if (name[length] == '=') {
            *inlineValue = name + length + 1;
            return true;
        }
    }
    return false;
}

// Overwrites in place and keeps the length and the terminator, since the string sits in memory
// laid out by the system: abc becomes three asterisks, and an empty value is left as it is.
void maskCommandLineArgument(char *value)
{
    std::memset(value, '*', std::strlen(value));
}

} // namespace

// Has to run after the constructor has copied the arguments; run earlier, it would hand the parser
// asterisks as the password. The scan starts at 1 to pass over the program name.
void CommandLineArgs::hideSecretValues(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        char *inlineValue = nullptr;
        if (!isCommandLineSecretOption(argv[i], &inlineValue))
            continue;
        if (inlineValue) {
            maskCommandLineArgument(inlineValue);
            continue;
        }
        // The parser never sees the cloud switch, so the value may follow it.
        int value = i + 1;
        while (value < argc && std::strcmp(argv[value], "--cloud") == 0)
            ++value;
        // A password option at the very end has no value to mask. Otherwise the scan goes on
        // behind the value: with --password, --cloud and the secret at 1, 2 and 3, the secret at 3
        // is masked and the next argument looked at is 4.
        if (value < argc) {
            maskCommandLineArgument(argv[value]);
            i = value;
        }
    }
}

CommandLineArgs::CommandLineArgs(const QCoreApplication &application)
    : CommandLineArgs(application.arguments())
{
}

CommandLineArgs::CommandLineArgs(const QStringList &arguments)
{
    QStringList shortened = arguments;
    // The switch is not declared to the parser, which would refuse it as unknown, so every
    // occurrence is taken out of the copy. It also has to be known before the options are added.
    cloud = shortened.removeAll(QStringLiteral("--cloud")) > 0;

    QCommandLineParser parser;
    // Without this mode -listen would be read as a row of one-letter options. The masking of
    // secrets counts on the single-dash form being accepted.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    // The version printed is the application's, so it has to be set before this object is built,
    // as CorvanServerApp does.
    parser.addVersionOption();

    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Causes the Corvan Server to listen on the interface specified by HOST:PORT."),
        QStringLiteral("HOST:PORT"));
    // The default applies when the option is absent. An explicit empty value, as in
    // --storage-dir=, overrides it and is refused further down.
    const QCommandLineOption storageDirOption(
        QStringLiteral("storage-dir"),
        QStringLiteral("The directory where Corvan Server will keep database and attachments."),
        QStringLiteral("STORAGE_DIR"), QStringLiteral("./storage"));
    const QCommandLineOption sslCertificateOption(QStringLiteral("ssl-certificate"),
                                                  QStringLiteral("Pathname to SSL certificate file (PEM encoding)."),
                                                  QStringLiteral("SSL_CERT_FILE"));
    const QCommandLineOption sslPrivateKeyOption(
        QStringLiteral("ssl-private-key"),
        QStringLiteral("Pathname to SSL private key file (RSA algorithm, PEM encoding). "),
        QStringLiteral("SSL_PKEY_FILE"));
    const QCommandLineOption sslPrivateKeyPasswordOption(
        QStringLiteral("ssl-private-key-password"),
        QStringLiteral("When using password-protected SSL private key sets the password. See the ")
            + optionDisplayName(sslPrivateKeyOption) + QStringLiteral(" option."),
        QStringLiteral("PASSWORD"));
    const QCommandLineOption createAdminOption(QStringLiteral("create-admin"),
                                               QStringLiteral("Create a new user with administrator rights."));
    const QCommandLineOption changePasswordOption(QStringLiteral("change-password"),
                                                  QStringLiteral("Change the password of an existing user."));
    const QString adminCommands = optionDisplayName(createAdminOption) + QStringLiteral(" or ")
        + optionDisplayName(changePasswordOption);
    const QCommandLineOption userNameOption(QStringLiteral("username"),
                                            QStringLiteral("Specifies username for ") + adminCommands
                                                + QStringLiteral(" option. ") + UserNameInputValidator().hintText(),
                                            QStringLiteral("USER_NAME"));
    // The hint comes from the same validator, with the same argument, that CommandLineArgsHandler
    // applies to the password; change both together so that the help matches the check.
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("Specifies password for ") + adminCommands
                                                + QStringLiteral(" option ") + PasswordInputValidator(1).hintText(),
                                            QStringLiteral("USER_PASSWORD"));
    const QCommandLineOption controlServerOption(
        QStringLiteral("control-server"),
        QStringLiteral("Causes the Corvan Server to connect to Control Server on HOST:PORT when run in daemon mode."),
        QStringLiteral("HOST:PORT"));
    const QCommandLineOption idleTimeoutOption(
        QStringLiteral("idle-timeout-in-sec"),
        QStringLiteral("Causes the Corvan Server to quit if not connections for specified seconds."),
        QStringLiteral("IDLE_TIMEOUT"));
    // The defaults quoted in this help text and the next are plain words. The values in force are
    // the fallbacks passed to parseCommandLineSeconds at the end: 1800 seconds is 30 minutes,
    // 604800 is 7 days.
    const QCommandLineOption webApiSessionTimeoutOption(
        QStringLiteral("web-api-session-timeout"),
        QStringLiteral("Specifies the time, in seconds, between web-api client requests before the server will "
                       "invalidate the user session. Default value is 1800."),
        QStringLiteral("T"));
    const QCommandLineOption mobileSessionTimeoutOption(
        QStringLiteral("mobile-session-timeout"),
        QStringLiteral("Specifies the time, in seconds, between mobile client logins before the server will "
                       "invalidate the user session. Default value is 604800."),
        QStringLiteral("T"));
    QCommandLineOption testDataFillerConfigOption(
        QStringLiteral("test-data-filler-config"),
        QStringLiteral("Specifies the path to the configuration file for filling the database with test data."),
        QStringLiteral("TEST_DATA_DIR"));
    // Left out of the help, yet parsed like the others.
    testDataFillerConfigOption.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption webRootDirOption(
        QStringLiteral("web-root-dir"),
        QStringLiteral("Specifies the path to the directory containing static web resources."),
        QStringLiteral("WEB_ROOT_DIR"));
    const QCommandLineOption logDirOption(QStringLiteral("log-dir"),
                                          QStringLiteral("The directory where Corvan Server will keep logs. "
                                                         "Specifying this option enables log write to a file."),
                                          QStringLiteral("LOGS_DIR"));

    parser.addOptions({listenOption, storageDirOption, sslCertificateOption, sslPrivateKeyOption,
                       sslPrivateKeyPasswordOption, createAdminOption, changePasswordOption, userNameOption,
                       passwordOption});
    // Without the cloud switch these two stay unknown to the parser, so giving one ends the
    // process with an error.
    if (cloud)
        parser.addOptions({controlServerOption, idleTimeoutOption});
    parser.addOptions({webApiSessionTimeoutOption, mobileSessionTimeoutOption, testDataFillerConfigOption,
                       webRootDirOption, logDirOption});

    const QString program = shortened.value(0);
    const QString listenExample = QStringLiteral("127.0.0.1:7777");
    const QString password42 = QStringLiteral("Secret-42");
    parser.setApplicationDescription(
        QStringLiteral("\r\nThe Corvan Server is the server-side part of Corvan Corporate Messenger")
        + usageExample(program, QStringLiteral("in minimal configuration"), {{listenOption, listenExample}})
        + usageExample(program, QStringLiteral("set server storage directory"),
                       {{listenOption, listenExample}, {storageDirOption, storageDirOption.defaultValues().value(0)}})
        + usageExample(program, QStringLiteral("use regular (not self signed) SSL certificate"),
                       {{listenOption, listenExample},
                        {sslCertificateOption, QStringLiteral("./cert.pem")},
                        {sslPrivateKeyOption, QStringLiteral("./key.pem")},
                        {sslPrivateKeyPasswordOption, password42}})
        + usageExample(program, QStringLiteral("create a new user with administrator rights"),
                       {{listenOption, listenExample},
                        {createAdminOption, QString()},
                        {userNameOption, QStringLiteral("admin")},
                        {passwordOption, password42}})
        + usageExample(program, QStringLiteral("change the password of an existing user"),
                       {{listenOption, listenExample},
                        {changePasswordOption, QString()},
                        {userNameOption, QStringLiteral("admin")},
                        {passwordOption, password42}}));

    // Counted after the cloud switch is gone, so the program name alone and the program with just
    // --cloud both show the help and exit with failure. The listen option is required, so such a
    // run could not start anyway.
    if (shortened.size() < 2)
        parser.showHelp(EXIT_FAILURE);
    // Ends the process itself for help, version, an unknown option or a missing value. The reads
    // below depend on it having run.
    parser.process(shortened);

    // Required for the administrator commands too, since they run as part of a normal server
    // start.
    parseCommandLineHostPort(parser, listenOption, &listen);

    storageDir = parser.value(storageDirOption);
    if (storageDir.isEmpty())
        refuseCommandLineArgs(commandLineArgsRequiredText(storageDirOption, QStringLiteral(" option is required.")));

    sslArgs.certificateFile = parser.value(sslCertificateOption);
    sslArgs.privateKeyFile = parser.value(sslPrivateKeyOption);
    sslArgs.privateKeyPassword = parser.value(sslPrivateKeyPasswordOption);
    // Either file asks for encryption and then needs the other: a key alone is refused with the
    // certificate option named. A key password alone asks for nothing, and with neither file the
    // server starts with a default SslCertificate.
    if (!sslArgs.certificateFile.isEmpty() || !sslArgs.privateKeyFile.isEmpty()) {
        const QString ending = QStringLiteral(" option is required to enable SSL encryption.");
        if (sslArgs.certificateFile.isEmpty())
            refuseCommandLineArgs(commandLineArgsRequiredText(sslCertificateOption, ending));
        if (sslArgs.privateKeyFile.isEmpty())
            refuseCommandLineArgs(commandLineArgsRequiredText(sslPrivateKeyOption, ending));
    }

    createAdmin = parser.isSet(createAdminOption);
    changePassword = parser.isSet(changePasswordOption);
    userName = parser.value(userNameOption);
    password = parser.value(passwordOption);
    // CommandLineArgsHandler tests the two flags one after the other and would run both commands.
    if (createAdmin && changePassword) {
        refuseCommandLineArgs(QStringLiteral("The options ") + optionDisplayName(createAdminOption)
                          + QStringLiteral(" and ") + optionDisplayName(changePasswordOption)
                          + QStringLiteral(" can't be used simultaneously."));
    }
    // Just presence is checked here, while a refusal can still end the process. Whether the name
    // and password are acceptable is decided later by the handler, which logs a warning and lets
    // the server start.
    if (createAdmin) {
        const QString ending = QStringLiteral(" option is required to create new user with admin rights.");
        if (userName.isEmpty())
            refuseCommandLineArgs(commandLineArgsRequiredText(userNameOption, ending));
        if (password.isEmpty())
            refuseCommandLineArgs(commandLineArgsRequiredText(passwordOption, ending));
    }
    if (changePassword) {
        if (userName.isEmpty())
            refuseCommandLineArgs(commandLineArgsRequiredText(userNameOption, QStringLiteral(" option is required to change user password.")));
        if (password.isEmpty())
            refuseCommandLineArgs(commandLineArgsRequiredText(passwordOption, QStringLiteral(" option is required to update user password.")));
    }

    // Read under the same condition as they were declared, since the parser has no values for
    // undeclared options. In cloud mode the control server is mandatory, while an idle timeout of
    // 0, the fallback, means that no idle detector is created.
    if (cloud) {
        parseCommandLineHostPort(parser, controlServerOption, &controlServer);
        idleTimeoutInSec = parseCommandLineSeconds(parser, idleTimeoutOption, 0);
    }
    webApiSessionTimeout = parseCommandLineSeconds(parser, webApiSessionTimeoutOption, 1800);
    mobileSessionTimeout = parseCommandLineSeconds(parser, mobileSessionTimeoutOption, 604800);

    // Optional and unchecked here; an absent option leaves an empty string. For the log directory
    // that means no log file is written.
    testDataFillerConfig = parser.value(testDataFillerConfigOption);
    webRootDir = parser.value(webRootDirOption);
    logDir = parser.value(logDirOption);
}

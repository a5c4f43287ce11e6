// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// A test-data run of the program on a fresh storage folder: 10,000 users,
// their private rooms, 1,000 public rooms, 1,000,000 text messages and
// 1,000 attachments, from sample folders generated here. Each stage's rate
// comes from the times its start lines reach the program's output; next to
// them, the storage's batched insert rate (100,000 small rows in turns of
// 1,000, as bench_StorageWriteTurnsBench writes them) in the same run, and
// the message stage's ratio to it:
//   bench_TestDataFillerBench
//   bench_TestDataFillerBench USERS PUBLIC_ROOMS MESSAGES   # a smaller run
#include "RateKeepingReporter.h"
#include "ServerProgram.h"
#include "StorageWriteTurns.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct FillerNumbers
{
    int users = 10000;
    int publicRooms = 1000;
    int messages = 1000000;
    int attachments = 1000;
};

struct Stage
{
    QString name;
    qint64 startMillis = -1;
    qint64 created = 0;
};

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Sample folders of the size a team's would have: 50 characters, 200 room
// names, 2,000 lines of text, 20 small attachment files; and the filler's
// configuration over them.
QString writeSamples(const QString &dir, const FillerNumbers &numbers)
{
    for (int i = 0; i < 50; ++i)
        writeFile(dir + QStringLiteral("/characters/character%1.jpg").arg(i), QByteArray("not a picture"));
    QByteArray names;
    for (int i = 0; i < 200; ++i)
        names += "Room of topic " + QByteArray::number(i) + '\n';
    writeFile(dir + QStringLiteral("/names/rooms.txt"), names);
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "Line " + QByteArray::number(i) + " of a sample text, about as long as a chat message is.\n";
    writeFile(dir + QStringLiteral("/texts/sample.txt"), text);
    for (int i = 0; i < 20; ++i)
        writeFile(dir + QStringLiteral("/attachments/file%1.txt").arg(i), QByteArray(4096, char('a' + i)));
    const QJsonObject config{
        {QStringLiteral("characters_dirs"), QJsonArray{QStringLiteral("characters")}},
        {QStringLiteral("public_room_names_dirs"), QJsonArray{QStringLiteral("names")}},
        {QStringLiteral("texts_dirs"), QJsonArray{QStringLiteral("texts")}},
        {QStringLiteral("attachments_dirs"), QJsonArray{QStringLiteral("attachments")}},
        {QStringLiteral("total_number_of_users"), numbers.users},
        {QStringLiteral("min_users_in_public_room"), 2},
        {QStringLiteral("max_users_in_public_room"), 50},
        {QStringLiteral("number_of_private_rooms_per_user"), 2},
        {QStringLiteral("total_number_of_public_rooms"), numbers.publicRooms},
        {QStringLiteral("total_number_of_text_messages"), numbers.messages},
        {QStringLiteral("total_number_of_attachments"), numbers.attachments},
    };
    const QString path = dir + QStringLiteral("/filler.json");
    writeFile(path, QJsonDocument(config).toJson());
    return path;
}

// What a stage creates by the configuration; private rooms come from the
// program's own count.
qint64 configuredCount(const FillerNumbers &numbers, const QString &stage)
{
    if (stage == QLatin1String("users"))
        return numbers.users;
    if (stage == QLatin1String("public rooms"))
        return numbers.publicRooms;
    if (stage == QLatin1String("text messages"))
        return numbers.messages;
    if (stage == QLatin1String("attachments"))
        return numbers.attachments;
    return 0;
}

// Runs the program until its filler is done; the stages in order, each with
// the time its start line came and what it created.
// Empty when the program ended first.
QList<Stage> runFiller(const FillerNumbers &numbers, qint64 *totalMillis)
{
    QTemporaryDir dir;
    const QString config = writeSamples(dir.path(), numbers);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(server_program::serverProgramPath(),
                  {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--storage-dir"),
                   dir.filePath(QStringLiteral("storage")), QStringLiteral("--test-data-filler-config"), config});
    // Lines carry the logger's prefix.
    const QRegularExpression startLine(QStringLiteral("### Creating (.+)\\.\\.\\.$"));
    const QRegularExpression progressLine(QStringLiteral("(\\d+)(?: \\([^)]*\\))? ([a-z ]+) created;"));
    QList<Stage> stages;
    QStringList lastLines;
    QElapsedTimer clock;
    clock.start();
    while (program.state() != QProcess::NotRunning || program.canReadLine()) {
        if (!program.canReadLine() && !program.waitForReadyRead(100))
            continue;
        const QString line = QString::fromUtf8(program.readLine()).trimmed();
        lastLines.append(line);
        if (lastLines.size() > 20)
            lastLines.removeFirst();
        if (const auto start = startLine.match(line); start.hasMatch()) {
            stages.append({start.captured(1), clock.elapsed(), configuredCount(numbers, start.captured(1))});
        } else if (const auto progress = progressLine.match(line); progress.hasMatch()) {
            // A stage's last count may come after the next stage started.
            for (Stage &stage : stages) {
                if (stage.name == progress.captured(2) && configuredCount(numbers, stage.name) == 0)
                    stage.created = progress.captured(1).toLongLong();
            }
        } else if (line.contains(QLatin1String("*** DONE ***"))) {
            *totalMillis = clock.elapsed();
            stages.append({QString(), *totalMillis, 0});
            program.terminate();
            program.waitForFinished(60000);
            return stages;
        }
    }
    std::fprintf(stderr, "the program ended before its filler was done (exit code %d); its last lines:\n%s\n",
                 program.exitCode(), qPrintable(lastLines.join(QLatin1Char('\n'))));
    return {};
}

using storage_write_turns::BM_StorageWritesInTurns;
BENCHMARK(BM_StorageWritesInTurns)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FillerNumbers numbers;
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3) {
        numbers = {args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), numbers.attachments};
    } else if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_TestDataFillerBench [USERS PUBLIC_ROOMS MESSAGES]\n");
        return 2;
    }
    qint64 totalMillis = 0;
    const QList<Stage> stages = runFiller(numbers, &totalMillis);
    if (stages.isEmpty())
        return 1;
    double messageRate = 0;
    for (qsizetype i = 0; i + 1 < stages.size(); ++i) {
        const double seconds = qMax<qint64>(1, stages.at(i + 1).startMillis - stages.at(i).startMillis) / 1000.0;
        const double rate = stages.at(i).created / seconds;
        if (stages.at(i).name == QLatin1String("text messages"))
            messageRate = rate;
        std::printf("%-14s %9lld in %7.2f s: %9.0f/s\n", qPrintable(stages.at(i).name),
                    static_cast<long long>(stages.at(i).created), seconds, rate);
    }
    std::printf("total %.2f s\n", totalMillis / 1000.0);

    int benchmarkArgc = 1;
    benchmark::Initialize(&benchmarkArgc, argv);
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double storage = reporter.rate("BM_StorageWritesInTurns/real_time");
    if (messageRate > 0 && storage > 0)
        std::printf("text messages %.0f/s; storage batched inserts %.0f rows/s; ratio %.3f\n", messageRate, storage,
                    messageRate / storage);
    return 0;
}

// links: ldap
// A search that returns 10,000 entries from a local slapd
// (TestDirectoryServer.h) through the directory client, next to ldapsearch
// of the same search in the same run. Both connect, bind as the
// administrator and take the whole answer: the client keeps the entries,
// ldapsearch writes them as LDIF to /dev/null. The ratio is the client's
// rate over ldapsearch's.
#include "LdapClient.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"
#include "RateKeepingReporter.h"
#include "TestDirectoryServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Ties three things together: how many users are loaded, the count a client search must return,
// and the item count behind both rates.
constexpr int EntryCount = 10000;

// Not owned: it points at the server local to main, set before the benchmarks run, because
// benchmark functions take no argument of their own for it.
TestDirectoryServer *directory = nullptr;

const QStringList &requestedAttributes()
{
    static const QStringList attributes{QStringLiteral("uid"), QStringLiteral("cn"), QStringLiteral("mail")};
    return attributes;
}

QByteArray tenThousandUsers()
{
    QByteArray ldif;
    for (int i = 0; i < EntryCount; ++i) {
        // Zero-padded to five digits, so 0 gives user00000 and 9999 gives user09999.
        const QString uid = QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0'));
        ldif += TestDirectoryServer::userLdif(uid, QString(), {QStringLiteral("mail: %1@corvan.test").arg(uid)});
    }
    return ldif;
}

// Connects, binds, searches and waits for the done; the number of entries,
// -1 when anything failed.
qsizetype searchWithClient()
{
    QObject owner;
    LdapClient *client = LdapClient::create(&owner);
    // Declared after owner, so destroyed first. The loop is the context object of the connections
    // below, so they are cut before owner goes and the lambda cannot run with dangling references.
    QEventLoop loop;
    LdapSearchResults *search = nullptr;
    // Each state change triggers the next step: Connected sends the bind, Bound starts the search.
    // Any other state ends the wait, with search still null if Bound was never reached.
    QObject::connect(client, &LdapClient::stateChanged, &loop, [&] {
        if (client->state() == LdapClient::Connected) {
            client->bind(TestDirectoryServer::adminDn(), directory->adminPassword());
        } else if (client->state() == LdapClient::Bound) {
            search = client->search(LdapSearchParameters(
                TestDirectoryServer::peopleDn(), LdapSearchParameters::WholeSubtree,
                LdapSearchParameters::DerefAlways, 0, 30, false,
                QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid"))),
                requestedAttributes()));
            QObject::connect(search, &LdapSearchResults::stateChanged, &loop, &QEventLoop::quit);
        } else {
            loop.quit();
        }
    });
    // Caps the wait at 60 seconds. With the loop as context, a timer left over from a finished
    // search cannot fire into a later one.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    client->connect(QStringLiteral("127.0.0.1"), directory->ldapPort(), false);
    loop.exec();
    // The loop also quits on a timeout, a lost connection or any change of the search's state, so
    // leaving it proves nothing and the outcome is checked here.
    if (!search || search->state() != LdapSearchResults::Done || search->result().code() != LdapResultCode::Success)
        return -1;
    return search->entries().size();
}

void BM_LdapClientSearch(benchmark::State &state)
{
    for (auto _ : state) {
        // Connecting, binding and teardown are all inside the timed region, matching what a fresh
        // ldapsearch process does.
        if (searchWithClient() != EntryCount) {
            state.SkipWithError("the search did not return every entry");
            return;
        }
    }
    // Ten iterations give 100,000 items, which the library divides by elapsed time to get entries
    // per second.
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

void BM_LdapsearchTool(benchmark::State &state)
{
    // Built once, outside the timed loop.
    const QStringList arguments = QStringList{QStringLiteral("-x"),
                                              QStringLiteral("-LLL"),
                                              QStringLiteral("-H"),
                                              directory->ldapUrl(),
                                              QStringLiteral("-D"),
                                              TestDirectoryServer::adminDn(),
                                              QStringLiteral("-y"),
                                              directory->adminPasswordFile(),
                                              QStringLiteral("-l"),
                                              QStringLiteral("30"),
                                              QStringLiteral("-b"),
                                              TestDirectoryServer::peopleDn(),
                                              QStringLiteral("(uid=*)")}
                                  + requestedAttributes();
    for (auto _ : state) {
        QProcess ldapsearch;
        ldapsearch.setStandardOutputFile(QProcess::nullDevice());
        ldapsearch.start(QStringLiteral("ldapsearch"), arguments);
        // waitForFinished is also false when the program could not be started, so a missing
        // ldapsearch ends here too.
        if (!ldapsearch.waitForFinished(60000) || ldapsearch.exitStatus() != QProcess::NormalExit
            || ldapsearch.exitCode() != 0) {
            state.SkipWithError("ldapsearch failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

} // namespace

// Real time is needed because much of the work happens in other processes, whose CPU time would
// not be counted. The iteration and repetition counts become part of the benchmark's name, which
// main looks up.
BENCHMARK(BM_LdapClientSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);
BENCHMARK(BM_LdapsearchTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

int main(int argc, char **argv)
{
    // Must exist before any event loop or QProcess runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TestDirectoryServer server;
    directory = &server;
    if (!server.start() || !server.add(tenThousandUsers())) {
        std::fprintf(stderr, "directory set-up failed: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // These strings must follow the registrations above: changing Iterations, Repetitions or
    // UseRealTime changes the name.
    const double client = reporter.rate("BM_LdapClientSearch/iterations:10/repeats:3/real_time");
    const double tool = reporter.rate("BM_LdapsearchTool/iterations:10/repeats:3/real_time");
    // Both rates are divisors below. At 200,000 entries per second, the time shown is 1000 * 10000
    // / 200000 = 50 ms; a ratio above 1 means the client was faster.
    if (client > 0 && tool > 0)
        std::printf("search of %d entries: client %.1f ms, ldapsearch %.1f ms, ratio (client rate / ldapsearch "
                    "rate) %.2f\n",
                    EntryCount, 1000.0 * EntryCount / client, 1000.0 * EntryCount / tool, client / tool);
    return 0;
}

// The score server's entry point: its options, the database, the verifiers and the HTTP server,
// until SIGTERM or SIGINT; re-run with the hidden worker option, the verifier of one replay.
#include "app/DataFolder.h"
#include "assets/ShipModel.h"
#include "server/JudgePool.h"
#include "server/MeteredJudge.h"
#include "server/Metrics.h"
#include "server/ReplayJudge.h"
#include "server/RuleRescorer.h"
#include "server/ScoreServer.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"
#include "server/ServerOptions.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The folder of the game's data files the verifiers play with: the option's, or the one the
// game itself would find from here. Empty, with a message, when it lacks the ship's model.
std::string dataFolder(const ServerOptions& options) {
    std::string folder = options.dataFolder;
    if (folder.empty()) {
        const std::string found = DataFolder::choose(
            ".", std::getenv(DataFolder::environmentVariable), DataFolder::executableFolder());
        folder = found.empty() ? "." : found;
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    for (const char* file : {ShipModel::geoFile, ShipModel::texFile})
        if (error || !fs::is_regular_file(absolute / file, error)) {
            std::fprintf(stderr,
                         "%s: the game's data folder '%s' lacks %s, without which no replay "
                         "verifies; name the folder with --data DIR\n",
                         options.program.c_str(), folder.c_str(), file);
            return "";
        }
    return absolute.string();
}

// The database URL for the log: a password in it is left out.
std::string withoutPassword(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t at = url.find('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme)
        return url;
    const size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at)
        return url;
    return url.substr(0, colon) + ":***" + url.substr(at);
}

} // namespace

int main(int argc, char** argv) {
    const ServerOptions options(argc, argv);
    const int status = options.respond(stdout, stderr);
    if (status >= 0)
        return status;
    if (options.action == ServerOptions::judge)
        return ReplayJudge::serveWorker(options.dataFolder, 3);

    const std::string data = dataFolder(options);
    if (data.empty())
        return 1;
    std::string database = options.database;
    if (database.empty()) {
        database =
            ServerOptions::defaultDatabase(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
        if (database.empty()) {
            std::fprintf(stderr,
                         "%s: neither XDG_STATE_HOME nor HOME is set; name a database "
                         "with --db URL\n",
                         options.program.c_str());
            return 1;
        }
        std::error_code error;
        fs::create_directories(fs::path(database.substr(7)).parent_path(), error);
    }

    // SIGTERM and SIGINT are taken by one thread of their own, which stops the server; every
    // other thread, made after this, keeps them blocked. A peer that hangs up is no signal.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Requests that use the database at once: a few more than verify at once. The rest of the
    // connections wait their turn for one.
    const int databaseConnections =
        std::min(options.connections, std::max(8, 2 * options.workers + 4));
    std::unique_ptr<ScoreStore> store;
    try {
        store = ScoreStore::open(database, databaseConnections);
    } catch (const SqlConnection::Failure& failure) {
        std::fprintf(stderr, "%s: %s\n", options.program.c_str(), failure.what());
        return 1;
    }
    // The verifiers are this very program, whatever name it was started by.
    std::error_code error;
    const std::string self = fs::read_symlink("/proc/self/exe", error).string();
    if (error) {
        std::fprintf(stderr, "%s: cannot find this program's own file: %s\n",
                     options.program.c_str(), error.message().c_str());
        return 1;
    }
    // A submission waits for a verifier at most as long as one may take.
    JudgePool judges(self, data, options.workers, std::chrono::seconds(options.budgetSeconds),
                     std::chrono::seconds(options.budgetSeconds));
    // Stored games scored under an older score rule are worked out again before the server takes
    // a request, by the verifiers: the simulation never runs in this process.
    try {
        const std::string line =
            RuleRescorer::line(options.program, RuleRescorer::run(*store, judges, options.workers));
        if (!line.empty())
            std::fprintf(stderr, "%s\n", line.c_str());
    } catch (const SqlConnection::Failure& failure) {
        std::fprintf(stderr, "%s: %s\n", options.program.c_str(), failure.what());
        return 1;
    }
    Metrics metrics;
    MeteredJudge meteredJudges(judges, metrics);
    ScoreService::Settings settings;
    settings.submissionsPerMinute = options.perMinute;
    settings.gamePage = options.gamePage;
    std::unique_ptr<ScoreService> service;
    try {
        service = std::make_unique<ScoreService>(*store, meteredJudges, settings);
    } catch (const SqlConnection::Failure& failure) {
        std::fprintf(stderr, "%s: %s\n", options.program.c_str(), failure.what());
        return 1;
    }
    ScoreServer::Settings serving;
    serving.largestReplay = settings.largestReplay;
    serving.connections = options.connections;
    serving.connectionsPerClient = options.connectionsPerClient;
    serving.request = std::chrono::seconds(options.requestSeconds);
    serving.answer = std::chrono::seconds(options.requestSeconds);
    serving.trustedProxies = options.trustedProxies;
    serving.webFolder = options.webFolder;
    serving.gamePage = options.gamePage;
    serving.publicUrl = options.publicUrl;
    serving.verifiers = options.workers;
    serving.verifiersBusy = [&judges] { return judges.running(); };
    ScoreServer server(*service, metrics, serving);
    std::string problem;
    if (!server.bind(options.host, options.port, &problem)) {
        std::fprintf(stderr, "%s: %s\n", options.program.c_str(), problem.c_str());
        return 1;
    }
    const std::string host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    std::printf("%s: listening on http://%s:%d with %s\n", options.program.c_str(), host.c_str(),
                server.port(), withoutPassword(database).c_str());
    std::fflush(stdout);

    std::thread([&server, stopping] {
        int signal = 0;
        sigwait(&stopping, &signal);
        server.stop();
    }).detach();
    if (!server.run()) {
        std::fprintf(stderr, "%s: the server stopped on an error\n", options.program.c_str());
        return 1;
    }
    return 0;
}

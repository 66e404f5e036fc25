// ServerOptions: the score server's command line.
#include "server/ServerOptions.h"

#include "app/CommandLine.h"
#include "core/OptionParser.h"
#include "server/ClientAddress.h"
#include "server/JudgePool.h"

#include <regex>

#include <cstring>
#include <thread>

namespace {

// Each row of the options table carries one of these as its id, and the constructor's switch turns
// it back into the enumerator. The numbers never leave the program, so the order here is free to
// change.
enum class Option {
    help,
    version,
    listen,
    db,
    data,
    workers,
    budget,
    rate,
    web,
    gamePage,
    publicUrl,
    trustedProxy,
    connections,
    perClient,
    requestTimeout,
    judge
};

// The parser's table holds a plain int, and a scoped enum does not convert to one by itself.
constexpr int id(Option option) {
    return static_cast<int>(option);
}

// The server's options: a new one is a line here and a case in the constructor.
const std::vector<OptionParser::Option> options = {
    {"--listen", "HOST:PORT", "listen there (default 127.0.0.1:8080; port 0: any free one)",
     id(Option::listen)},
    {"--db", "URL",
     "sqlite:PATH or postgresql://... (default sqlite:$XDG_STATE_HOME/kestrion-scores/scores.db)",
     id(Option::db)},
    {"--data", "DIR", "the game's data folder (default: found as the game finds it)",
     id(Option::data)},
    {"--workers", "N", "verify at most N replays at once (default: the processors)",
     id(Option::workers)},
    {"--budget", "S", "give each replay S seconds to be verified (default 30)", id(Option::budget)},
    {"--rate", "N", "take N submissions a minute from one address (default 10; 0: any)",
     id(Option::rate)},
    {"--web", "DIR", "serve the browser build in DIR under /play/", id(Option::web)},
    {"--game-page", "URL",
     "the browser build's page the table links to (default with --web: "
     "/play/kestrion.html)",
     id(Option::gamePage)},
    {"--public-url", "URL",
     "this server's address as players reach it, for the page's links (http(s)://HOST[/PATH])",
     id(Option::publicUrl)},
    {"--trusted-proxy", "ADDRESS",
     "take the client's address from X-Forwarded-For or X-Real-IP on connections from this "
     "proxy (repeatable)",
     id(Option::trustedProxy)},
    {"--connections", "N", "serve at most N connections at once (default 64)",
     id(Option::connections)},
    {"--connections-per-client", "N",
     "of them at most N from one address, an IPv6 one by its /64 (default 8)",
     id(Option::perClient)},
    {"--request-timeout", "S", "give a request S seconds to arrive whole (default 30)",
     id(Option::requestTimeout)},
    {"--help", nullptr, "print this help and exit", id(Option::help)},
    {"--version", nullptr, "print the version and exit", id(Option::version)},
    {JudgePool::workerOption, nullptr, nullptr, id(Option::judge)},
};

} // namespace

// Starts from the defaults, lets each option overwrite its field through take, and then checks the
// rules that involve two options, which have to wait until the whole line is read because options
// come in any order. A bad command line does not throw here: it sets action to usageError and
// problem to the reason, and respond reports it.
ServerOptions::ServerOptions(int argc, const char* const* argv)
    : action(serve), program(OptionParser::programName(argc, argv, "kestrion-scores")),
      host("127.0.0.1"), port(defaultPort),
      workers(static_cast<int>(std::thread::hardware_concurrency())), budgetSeconds(defaultBudget),
      perMinute(defaultPerMinute), connections(defaultConnections),
      connectionsPerClient(defaultConnectionsPerClient), requestSeconds(defaultRequestSeconds) {
    // hardware_concurrency may return 0 when the number of processors is unknown.
    if (workers < 1)
        workers = 1;
    // A later call replaces the earlier reason, so the checks after parsing run only while action
    // is still serve: the first problem found is the one reported.
    auto fail = [this](const std::string& why) {
        action = usageError;
        problem = why;
    };
    // Reads a whole number into a field, with the limits and the option's name handed to the
    // parser, whose reason for refusing becomes the problem.
    auto count = [&fail](const char* name, const char* value, int low, int high, int* out) {
        std::string why;
        if (!OptionParser::whole(name, value, low, high, out, &why))
            fail(why);
    };
    // Handles one option; its result tells the parser whether to go on, and is false once a usage
    // error is recorded.
    const OptionParser::Take take = [&](const OptionParser::Option& own, const char* value) {
        const char* arg = own.name;
        switch (static_cast<Option>(own.id)) {
        case Option::help:
            action = showHelp;
            break;
        case Option::version:
            // Help wins over version in either order: --help sets action without a condition, and
            // --version leaves it alone once help was asked for.
            if (action != showHelp)
                action = showVersion;
            break;
        case Option::judge:
            // Yields to help or version given earlier on the line.
            if (action == serve)
                action = judge;
            break;
        case Option::listen: {
            const std::string text = value;
            // The last colon parts host from port, since an IPv6 address has colons of its own:
            // [::1]:8080 splits at index 5 into [::1] and 8080, and the host is stored as ::1. A
            // colon at index 0 means the host is missing.
            const size_t colon = text.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                fail(std::string("option '--listen' takes HOST:PORT, not '") + value + "'");
                break;
            }
            host = text.substr(0, colon);
            // An IPv6 address stands in brackets: [::1]:8080.
            if (host.size() > 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            count(arg, text.c_str() + colon + 1, 0, 65535, &port);
            break;
        }
        case Option::db:
            database = value;
            break;
        case Option::data:
            dataFolder = value;
            break;
        case Option::workers:
            count(arg, value, 1, largestWorkers, &workers);
            break;
        case Option::budget:
            count(arg, value, 1, largestBudget, &budgetSeconds);
            break;
        case Option::rate:
            // The range starts at 0 here, unlike the other counts, because 0 lifts the limit.
            count(arg, value, 0, largestPerMinute, &perMinute);
            break;
        case Option::web:
            webFolder = value;
            break;
        case Option::gamePage:
            gamePage = value;
            break;
        case Option::publicUrl: {
            // Built once, on first use. The host may hold no user name (no @), and neither a query
            // nor a fragment may follow, since paths are added to the end of this address. The
            // scheme matches in either case.
            static const std::regex form(R"(^https?://[^/?#@\s]+(/[^?#\s]*)?$)", std::regex::icase);
            publicUrl = value;
            if (!std::regex_match(publicUrl, form))
                fail(std::string("option '--public-url' takes http://HOST[:PORT][/PATH] or "
                                 "https://…, not '") +
                     value + "'");
            while (!publicUrl.empty() && publicUrl.back() == '/')
                publicUrl.pop_back();
            break;
        }
        case Option::trustedProxy:
            if (!ClientAddress::valid(value))
                fail(std::string("option '--trusted-proxy' takes an IPv4 or IPv6 address, "
                                 "not '") +
                     value + "'");
            // Each use of the option adds one more address instead of replacing the last.
            trustedProxies.push_back(value);
            break;
        case Option::connections:
            count(arg, value, 1, largestConnections, &connections);
            break;
        case Option::perClient:
            count(arg, value, 1, largestConnections, &connectionsPerClient);
            break;
        case Option::requestTimeout:
            count(arg, value, 1, largestRequestSeconds, &requestSeconds);
            break;
        }
        return action != usageError;
    };
    std::string why;
    // An empty why means the parser has no reason of its own to give, so a problem that take has
    // already recorded stays as it is.
    if (!OptionParser::read(argc, argv, options, take, nullptr, &why) && !why.empty())
        fail(why);
    // This default is a path on this server, so it never counts as another site below and needs no
    // --public-url.
    if (gamePage.empty() && !webFolder.empty())
        gamePage = "/play/kestrion.html";
    // A page on another site plays replays it fetches from here: it needs this server's whole
    // address, which the Host header of a request does not prove.
    const bool elsewhere =
        gamePage.compare(0, 7, "http://") == 0 || gamePage.compare(0, 8, "https://") == 0;
    // Help, version and the judge do without the address, so only a server about to start is held
    // to this.
    if (action == serve && elsewhere && publicUrl.empty())
        fail("option '--game-page' names a page on another site; say where players reach this "
             "server with --public-url URL");
    // Compares the final values, defaults included: --connections 4 alone is refused, because the
    // limit for one client is still 8.
    if (action == serve && connectionsPerClient > connections)
        fail("option '--connections-per-client' cannot exceed --connections (" +
             std::to_string(connections) + ")");
}

// Only absolute folders count: an unset, empty or relative stateHome falls through to home. With
// home /home/me and no stateHome the result is
// sqlite:/home/me/.local/state/kestrion-scores/scores.db.
std::string ServerOptions::defaultDatabase(const char* stateHome, const char* home) {
    std::string folder;
    if (stateHome != nullptr && stateHome[0] == '/')
        folder = stateHome;
    else if (home != nullptr && home[0] == '/')
        folder = std::string(home) + "/.local/state";
    else
        return "";
    return "sqlite:" + folder + "/kestrion-scores/scores.db";
}

// The option lines come from the same table the parser reads, so they follow it by themselves; the
// API list is plain text and must be kept in step with the routes by hand.
std::string ServerOptions::usage() const {
    std::string text = "Usage: " + program + " [OPTION]...\n";
    text += "The Kestrion score server: takes replays of games, plays each one again and ranks\n"
            "the score it found itself.\n\nOptions:\n";
    text += OptionParser::help(options, 20);
    text += "\nAPI: POST /v1/games?name=NAME with a replay as the body, GET /v1/scores?limit=N,\n"
            "GET /v1/games/ID/replay, GET /v1/start, GET / (the table as a page),\n"
            "GET /healthz, GET /metrics (Prometheus).\n"
            "SIGTERM finishes the requests in flight and stops.\n";
    return text;
}

// Both serve and judge give -1, so the caller must still look at action to tell them apart. Help
// and version go to out with status 0, a usage error to err.
int ServerOptions::respond(std::FILE* out, std::FILE* err) const {
    switch (action) {
    case showHelp:
        std::fputs(usage().c_str(), out);
        return 0;
    case showVersion:
        std::fprintf(out, "kestrion-scores %s\n", CommandLine::version().c_str());
        return 0;
    case usageError:
        return OptionParser::usageError(program, problem, err);
    case serve:
    case judge:
        break;
    }
    return -1;
}

// ServerOptions: the score server's command line.
#include "server/ServerOptions.h"

#include "app/CommandLine.h"
#include "server/ClientAddress.h"
#include "server/JudgePool.h"

#include <regex>

#include <cstring>
#include <thread>

namespace {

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

const struct {
    const char* name;
    const char* value; // the value's name in the help; null when it takes none
    const char* help;  // null for the hidden option
    Option option;
} options[] = {
    {"--listen", "HOST:PORT", "listen there (default 127.0.0.1:8080; port 0: any free one)",
     Option::listen},
    {"--db", "URL",
     "sqlite:PATH or postgresql://... (default sqlite:$XDG_STATE_HOME/kestrion-scores/scores.db)",
     Option::db},
    {"--data", "DIR", "the game's data folder (default: found as the game finds it)", Option::data},
    {"--workers", "N", "verify at most N replays at once (default: the processors)",
     Option::workers},
    {"--budget", "S", "give each replay S seconds to be verified (default 30)", Option::budget},
    {"--rate", "N", "take N submissions a minute from one address (default 10; 0: any)",
     Option::rate},
    {"--web", "DIR", "serve the browser build in DIR under /play/", Option::web},
    {"--game-page", "URL",
     "the browser build's page the table links to (default with --web: "
     "/play/kestrion.html)",
     Option::gamePage},
    {"--public-url", "URL",
     "this server's address as players reach it, for the page's links (http(s)://HOST[/PATH])",
     Option::publicUrl},
    {"--trusted-proxy", "ADDRESS",
     "take the client's address from X-Forwarded-For or X-Real-IP on connections from this "
     "proxy (repeatable)",
     Option::trustedProxy},
    {"--connections", "N", "serve at most N connections at once (default 64)", Option::connections},
    {"--connections-per-client", "N",
     "of them at most N from one address, an IPv6 one by its /64 (default 8)", Option::perClient},
    {"--request-timeout", "S", "give a request S seconds to arrive whole (default 30)",
     Option::requestTimeout},
    {"--help", nullptr, "print this help and exit", Option::help},
    {"--version", nullptr, "print the version and exit", Option::version},
    {JudgePool::workerOption, nullptr, nullptr, Option::judge},
};

// A whole number from low to high, digits only.
bool readWhole(const char* text, int low, int high, int* value) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > 7)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    *value = std::atoi(text);
    return *value >= low && *value <= high;
}

} // namespace

ServerOptions::ServerOptions(int argc, const char* const* argv)
    : action(serve), program(argc > 0 && argv[0] != nullptr ? argv[0] : "kestrion-scores"),
      host("127.0.0.1"), port(defaultPort),
      workers(static_cast<int>(std::thread::hardware_concurrency())), budgetSeconds(defaultBudget),
      perMinute(defaultPerMinute), connections(defaultConnections),
      connectionsPerClient(defaultConnectionsPerClient), requestSeconds(defaultRequestSeconds) {
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    if (workers < 1)
        workers = 1;
    auto fail = [this](const std::string& why) {
        action = usageError;
        problem = why;
    };
    auto count = [&fail](const char* name, const char* value, int low, int high, int* out) {
        if (!readWhole(value, low, high, out))
            fail(std::string("option '") + name + "' takes a whole number from " +
                 std::to_string(low) + " to " + std::to_string(high) + ", not '" + value + "'");
    };
    for (int i = 1; i < argc && action != usageError; ++i) {
        const char* arg = argv[i];
        bool known = false;
        for (const auto& own : options) {
            if (std::strcmp(arg, own.name) != 0)
                continue;
            known = true;
            const char* value = nullptr;
            if (own.value != nullptr) {
                if (++i >= argc || argv[i][0] == '\0') {
                    fail(std::string("option '") + arg + "' needs a value");
                    break;
                }
                value = argv[i];
            }
            switch (own.option) {
            case Option::help:
                action = showHelp;
                break;
            case Option::version:
                if (action != showHelp)
                    action = showVersion;
                break;
            case Option::judge:
                if (action == serve)
                    action = judge;
                break;
            case Option::listen: {
                const std::string text = value;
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
                count(arg, value, 0, largestPerMinute, &perMinute);
                break;
            case Option::web:
                webFolder = value;
                break;
            case Option::gamePage:
                gamePage = value;
                break;
            case Option::publicUrl: {
                static const std::regex form(R"(^https?://[^/?#@\s]+(/[^?#\s]*)?$)",
                                             std::regex::icase);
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
        }
        if (!known)
            fail(arg[0] == '-' ? std::string("unknown option '") + arg + "'"
                               : std::string("unexpected argument '") + arg + "'");
    }
    if (gamePage.empty() && !webFolder.empty())
        gamePage = "/play/kestrion.html";
    // A page on another site plays replays it fetches from here: it needs this server's whole
    // address, which the Host header of a request does not prove.
    const bool elsewhere =
        gamePage.compare(0, 7, "http://") == 0 || gamePage.compare(0, 8, "https://") == 0;
    if (action == serve && elsewhere && publicUrl.empty())
        fail("option '--game-page' names a page on another site; say where players reach this "
             "server with --public-url URL");
    if (action == serve && connectionsPerClient > connections)
        fail("option '--connections-per-client' cannot exceed --connections (" +
             std::to_string(connections) + ")");
}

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

std::string ServerOptions::usage() const {
    std::string text = "Usage: " + program + " [OPTION]...\n";
    text += "The Kestrion score server: takes replays of games, plays each one again and ranks\n"
            "the score it found itself.\n\nOptions:\n";
    for (const auto& option : options) {
        if (option.help == nullptr)
            continue;
        std::string name = option.name;
        if (option.value != nullptr)
            name += std::string(" ") + option.value;
        name.resize(20, ' ');
        text += "  " + name + option.help + "\n";
    }
    text += "\nAPI: POST /v1/games?name=NAME with a replay as the body, GET /v1/scores?limit=N,\n"
            "GET /v1/games/ID/replay, GET /v1/start, GET / (the table as a page),\n"
            "GET /healthz, GET /metrics (Prometheus).\n"
            "SIGTERM finishes the requests in flight and stops.\n";
    return text;
}

int ServerOptions::respond(std::FILE* out, std::FILE* err) const {
    switch (action) {
    case showHelp:
        std::fputs(usage().c_str(), out);
        return 0;
    case showVersion:
        std::fprintf(out, "kestrion-scores %s\n", CommandLine::version().c_str());
        return 0;
    case usageError:
        std::fprintf(err, "%s: %s\nTry '%s --help'.\n", program.c_str(), problem.c_str(),
                     program.c_str());
        return 2;
    case serve:
    case judge:
        break;
    }
    return -1;
}

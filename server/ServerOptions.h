// ServerOptions: the score server's command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class ServerOptions {
public:
    enum Action { serve, judge, showHelp, showVersion, usageError };

    Action action;
    std::string program;    // the name the program was started by, for the messages
    std::string problem;    // what was wrong, when action is usageError
    std::string host;       // --listen's address
    int port;               // --listen's port; 0: any free one
    std::string database;   // --db URL; empty: the default SQLite file
    std::string dataFolder; // --data DIR; empty: found as the game finds it
    int workers;            // --workers N: replays verified at once
    int budgetSeconds;      // --budget S: each replay's time to be verified
    int perMinute;          // --rate N: submissions from one address a minute; 0 for no limit
    std::string webFolder;  // --web DIR: the browser build, served under /play/
    std::string gamePage;   // --game-page URL: the browser build's page the table links to
    std::string publicUrl;  // --public-url URL: this server's address as the world reaches it,
                            // without a final slash; empty: the page's links are paths
    std::vector<std::string> trustedProxies; // --trusted-proxy ADDRESS: peers whose
                                             // X-Forwarded-For or X-Real-IP names the client
    int connections;                         // --connections N: connections served at once
    int connectionsPerClient; // --connections-per-client N: of them from one address or /64
    int requestSeconds;       // --request-timeout S: a request's time to arrive whole

    static const int defaultPort = 8080;
    static const int defaultBudget = 30;    // seconds
    static const int defaultPerMinute = 10; // submissions
    static const int largestWorkers = 256;
    static const int largestBudget = 3600; // seconds
    static const int largestPerMinute = 1000000;
    static const int defaultConnections = 64;
    static const int defaultConnectionsPerClient = 8;
    static const int defaultRequestSeconds = 30;
    static const int largestConnections = 4096;
    static const int largestRequestSeconds = 3600;

    ServerOptions(int argc, const char* const* argv);

    // Prints help, version or a usage error; returns the exit status, or -1 to go on.
    int respond(std::FILE* out, std::FILE* err) const;
    std::string usage() const;

    // sqlite:$XDG_STATE_HOME/kestrion-scores/scores.db, with ~/.local/state when the variable is
    // unset; empty when neither is known.
    static std::string defaultDatabase(const char* stateHome, const char* home);
};

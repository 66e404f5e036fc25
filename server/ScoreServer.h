// ScoreServer: the score service over HTTP (cpp-httplib's parsing, its own connections): the
// routes, the limits that hold for every request (a deadline, byte caps on head and body, no
// compressed bodies, connections bounded in all and from one client), the access log, the
// health and metrics pages, and a stop that lets the requests in flight finish.
#pragma once

#include "server/ScoreService.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Metrics;

class ScoreServer {
public:
    class Settings {
    public:
        size_t largestReplay;                    // bytes of a body
        int connections;                         // served at once, one thread each
        int connectionsPerClient;                // of them from one address or IPv6 /64
        std::chrono::milliseconds request;       // a request's time to arrive whole
        std::chrono::milliseconds answer;        // an answer's time waiting for the client
        std::chrono::milliseconds idle;          // a kept-alive connection's wait for a request
        std::vector<std::string> trustedProxies; // peers whose forwarded client is believed
        std::string webFolder;                   // the browser build, served under /play/
        std::string gamePage;                    // the browser build's page the table links to
        std::string publicUrl;                   // this server as players reach it; empty: paths
        int verifiers;                           // verifiers in all, for the health page
        std::function<int()> verifiersBusy;      // verifiers at work now
        Settings();
    };

    ScoreServer(ScoreService& service, Metrics& metrics, const Settings& settings);
    ~ScoreServer();

    // Binds to host and port (0: any free one); false with problem set when it cannot.
    bool bind(const std::string& host, int port, std::string* problem);
    int port() const;
    // Accepts and serves until stop; false when serving failed.
    bool run();
    // Stops taking connections; run returns once the requests in flight are answered.
    void stop();

    static const size_t largestHead; // bytes of a request line and its headers

private:
    class Http;
    std::unique_ptr<Http> http;
    int boundPort;
};

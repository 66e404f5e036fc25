// ScoreServer: the score service over HTTP (cpp-httplib): its routes, the size cap on a body, the
// log line for each request that failed, and a stop that lets the requests in flight finish.
#pragma once

#include "server/ScoreService.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

class ScoreServer {
public:
    // threads: requests served at once.
    ScoreServer(ScoreService& service, size_t largestReplay, int threads,
                const std::string& webFolder, const std::string& gamePage);
    ~ScoreServer();

    // Binds to host and port (0: any free one); false with problem set when it cannot.
    bool bind(const std::string& host, int port, std::string* problem);
    int port() const;
    // Serves until stop; false when serving failed.
    bool run();
    // Stops taking connections; run returns once the requests in flight are answered.
    void stop();

private:
    std::unique_ptr<httplib::Server> http;
    ScoreService& service;
    int boundPort;
};

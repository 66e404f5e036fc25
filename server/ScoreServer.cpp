// ScoreServer: the score service over HTTP (cpp-httplib): its routes, the size cap on a body, the
// log line for each request that failed, and a stop that lets the requests in flight finish.
#include "server/ScoreServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>

namespace {

// What the log line of a failed request adds to its answer's error: the reason kept from the
// player (a database's message). A request is served on one thread from start to log line.
thread_local std::string logDetail;

std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::string> parameter(const httplib::Request& request, const char* name) {
    if (!request.has_param(name))
        return std::nullopt;
    return request.get_param_value(name);
}

void answer(httplib::Response& response, const ScoreService::Reply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, reply.type.c_str());
    if (reply.retryAfter > 0)
        response.set_header("Retry-After", std::to_string(reply.retryAfter));
    logDetail = reply.detail;
}

// The error of an answer's JSON body, for the log.
std::string errorOf(const httplib::Response& response) {
    try {
        return nlohmann::json::parse(response.body).at("error").get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return "";
    }
}

bool absolute(const std::string& url) {
    return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

// httplib's server, its listening socket's queue made longer once bound: its own of 5 connections
// drops the rest of a burst of clients, which then wait a second to try again.
class WideServer : public httplib::Server {
public:
    static constexpr int backlog = 128; // connections waiting to be accepted

    void widenBacklog() {
        const socket_t socket = svr_sock_;
        if (socket != INVALID_SOCKET)
            ::listen(socket, backlog); // on a listening socket, only its queue changes
    }
};

} // namespace

ScoreServer::ScoreServer(ScoreService& service_, size_t largestReplay, int threads,
                         const std::string& webFolder, const std::string& gamePage)
    : http(std::make_unique<WideServer>()), service(service_), boundPort(0) {
    httplib::Server& server = *http;
    server.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    server.set_payload_max_length(largestReplay);
    // An answer goes out at once, not after the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // httplib would share the port with any process that asks (SO_REUSEPORT): a second server
    // started on a port in use is refused instead, not handed half the connections.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The page of a browser build elsewhere fetches replays and may submit games.
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    if (!webFolder.empty())
        server.set_mount_point("/play", webFolder);

    // The body is read here whatever its type says: curl calls a file it sends a form, and
    // httplib would read a form's body as parameters.
    server.Post("/v1/games", [this](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
        std::string replay;
        const bool whole = reader([&replay](const char* data, size_t length) {
            replay.append(data, length);
            return true;
        });
        if (!whole) {
            // Over the cap (413, set by httplib) or broken off.
            if (response.status < 400)
                response.status = 400;
            return;
        }
        answer(response, service.submit(parameter(request, "name"), replay, request.remote_addr,
                                        parameter(request, "token"), nowMilliseconds()));
    });
    server.Options("/v1/games", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "POST, GET, OPTIONS");
        response.set_header("Access-Control-Allow-Headers", "Content-Type");
    });
    server.Get("/v1/scores", [this](const httplib::Request& request, httplib::Response& response) {
        answer(response, service.scores(parameter(request, "limit")));
    });
    server.Get(R"(/v1/games/([^/]+)/replay)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   answer(response, service.replay(request.matches[1]));
                   if (response.status == 200)
                       response.set_header("Content-Disposition",
                                           "attachment; filename=\"kestrion-" +
                                               std::string(request.matches[1]) + ".kreplay\"");
               });
    server.Get("/v1/start", [this](const httplib::Request&, httplib::Response& response) {
        answer(response, service.start(nowMilliseconds()));
        response.set_header("Cache-Control", "no-store");
    });
    server.Get("/", [this, gamePage](const httplib::Request& request, httplib::Response& response) {
        // A page elsewhere needs the replays' whole address; this server's own needs only the path.
        const std::string base = absolute(gamePage) && request.has_header("Host")
                                     ? "http://" + request.get_header_value("Host")
                                     : "";
        answer(response, service.page(base));
    });

    // Answers that httplib makes itself (an unknown path, a body over the cap, a request it
    // cannot read) get a JSON error like the rest.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [largestReplay](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            std::string why;
            switch (response.status) {
            case 404:
                why = "there is nothing at this address";
                break;
            case 413:
                why = "the replay is larger than " + std::to_string(largestReplay) +
                      " bytes, the most this server takes";
                break;
            default:
                why =
                    "the request was refused (HTTP status " + std::to_string(response.status) + ")";
            }
            response.set_content(nlohmann::json{{"error", why}}.dump(), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    // A fault of the server's own: the player learns only that; the log learns what.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
            std::string what = "an unknown exception";
            try {
                std::rethrow_exception(thrown);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            response.status = 500;
            response.set_content(nlohmann::json{{"error", "the server failed to answer"}}.dump(),
                                 "application/json");
            logDetail = what;
        });
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        if (response.status >= 400) {
            std::string line = errorOf(response);
            if (!logDetail.empty())
                line += (line.empty() ? "" : ": ") + logDetail;
            std::fprintf(stderr, "kestrion-scores: %s %s from %s: %d %s\n", request.method.c_str(),
                         request.path.c_str(), request.remote_addr.c_str(), response.status,
                         line.c_str());
        }
        logDetail.clear();
    });
}

ScoreServer::~ScoreServer() = default;

bool ScoreServer::bind(const std::string& host, int port, std::string* problem) {
    if (port == 0) {
        boundPort = http->bind_to_any_port(host);
    } else if (http->bind_to_port(host, port)) {
        boundPort = port;
    }
    if (boundPort > 0) {
        static_cast<WideServer*>(http.get())->widenBacklog();
        return true;
    }
    *problem = "cannot listen on " + host + ":" + std::to_string(port) +
               " (the address is in use, not this machine's, or needs privileges)";
    return false;
}

int ScoreServer::port() const {
    return boundPort;
}

bool ScoreServer::run() {
    return http->listen_after_bind();
}

void ScoreServer::stop() {
    http->stop();
}

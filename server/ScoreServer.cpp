// ScoreServer: the score service over HTTP. httplib parses the requests and writes the answers;
// the connections are this server's own: it accepts them itself, refuses at once those over the
// limits in all and from one client, and serves each on a thread of a pool as large as the total,
// through a ConnectionStream that holds each request to a deadline and byte budgets. So a client
// that sends slowly holds at most its own few threads for at most one deadline each, and a body
// is counted as it arrives, whatever its framing says.
#include "server/ScoreServer.h"

#include "server/AccessLog.h"
#include "server/ClientAddress.h"
#include "server/ConnectionLimits.h"
#include "server/ConnectionStream.h"
#include "server/Metrics.h"
#include "server/ScorePage.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// What the server knows of the request a thread is serving, from its first byte to its log line.
struct RequestState {
    ConnectionStream* stream = nullptr;
    std::string peer; // the connection's other end
    Clock::time_point start;
    std::string detail;  // for the log only, beside the answer's error
    bool close = false;  // the connection cannot carry another request after this one
    bool logged = false; // its answer was written and logged
};
thread_local RequestState current;

std::int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::optional<std::string> parameter(const httplib::Request& request, const char* name) {
    if (!request.has_param(name))
        return std::nullopt;
    return request.get_param_value(name);
}

std::string errorBody(const std::string& why) {
    return nlohmann::json{{"error", why}}.dump(-1, ' ', false,
                                               nlohmann::json::error_handler_t::replace);
}

void refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(errorBody(why), "application/json");
    // What is left of the request is never read: the client learns the connection ends here.
    if (current.close && !response.has_header("Connection"))
        response.set_header("Connection", "close");
}

void answer(httplib::Response& response, const ScoreService::Reply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, reply.type.c_str());
    // A connection that ends with this answer says so, or a client that keeps it alive would
    // send its next request into a closed socket.
    if (current.close && !response.has_header("Connection"))
        response.set_header("Connection", "close");
    if (reply.retryAfter > 0)
        response.set_header("Retry-After", std::to_string(reply.retryAfter));
    current.detail = reply.detail;
}

// The error of an answer's JSON body, for the log.
std::string errorOf(const httplib::Response& response) {
    if (response.get_header_value("Content-Type") != "application/json")
        return "";
    try {
        return nlohmann::json::parse(response.body).at("error").get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return "";
    }
}

bool sameText(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// An answer written straight to a socket, for a connection httplib never parsed a request on.
void writeAnswer(int fd, int status, const char* reason, const std::string& why, int retryAfter) {
    const std::string body = errorBody(why);
    std::string text =
        "HTTP/1.1 " + std::to_string(status) + " " + reason +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n";
    if (retryAfter > 0)
        text += "Retry-After: " + std::to_string(retryAfter) + "\r\n";
    text += "Access-Control-Allow-Origin: *\r\nX-Content-Type-Options: nosniff\r\n\r\n" + body;
    const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent; // a client that cannot take this much at once learns nothing more
}

// Closes a connection so that the client reads the answer before it learns of the close: what it
// still sends is read and dropped a little while, since closing with unread bytes would reset the
// connection and take the answer with it.
void closeGently(int fd, std::chrono::milliseconds linger) {
    shutdown(fd, SHUT_WR);
    const size_t largestDrain = 1024 * 1024; // bytes read and dropped at most
    const Clock::time_point until = Clock::now() + linger;
    char sink[16384];
    size_t drained = 0;
    while (drained < largestDrain) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd one{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&one, 1, static_cast<int>(left)) <= 0)
            break;
        const ssize_t got = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (got <= 0)
            break;
        drained += static_cast<size_t>(got);
    }
    close(fd);
}

} // namespace

const size_t ScoreServer::largestHead = 64 * 1024;

ScoreServer::Settings::Settings()
    : largestReplay(ScoreService::defaultLargestReplay), connections(64), connectionsPerClient(8),
      request(std::chrono::seconds(30)), answer(std::chrono::seconds(30)),
      idle(std::chrono::seconds(5)), verifiers(1), verifiersBusy([] { return 0; }) {}

// httplib's server, driven connection by connection from this server's own accept loop.
class ScoreServer::Http : public httplib::Server {
public:
    static constexpr int backlog = 128; // connections waiting to be accepted
    static constexpr size_t requestsPerConnection = 100;

    Http(ScoreService& service, Metrics& metrics, const Settings& settings);

    bool bound() const { return svr_sock_ != INVALID_SOCKET; }
    void widenBacklog() { ::listen(svr_sock_, backlog); }
    bool acceptLoop();
    void stopAccepting();

private:
    ScoreService& service;
    Metrics& metrics;
    const Settings settings;
    ConnectionLimits limits;
    AccessLog log;
    std::atomic<bool> stopping;
    std::string contentSecurityPolicy;

    void route();
    void serve(int fd);
    // Why a request's head alone refuses it, before a byte of its body is read; false when it
    // may go on.
    bool refusedByHead(const httplib::Request& request, httplib::Response& response);
    void logRequest(const httplib::Request& request, const httplib::Response& response);
    bool trusted(const std::string& address) const {
        return std::find(settings.trustedProxies.begin(), settings.trustedProxies.end(), address) !=
               settings.trustedProxies.end();
    }
    std::string health(int* status);
};

ScoreServer::Http::Http(ScoreService& service_, Metrics& metrics_, const Settings& settings_)
    : service(service_), metrics(metrics_), settings(settings_),
      limits(settings_.connections, settings_.connectionsPerClient), log(stderr), stopping(false),
      contentSecurityPolicy(ScorePage::contentSecurityPolicy()) {
    // httplib never reads more of a declared body than this; chunked and unlengthed bodies are
    // counted by the route that takes them.
    set_payload_max_length(settings.largestReplay);
    set_keep_alive_max_count(requestsPerConnection);
    // httplib would share the port with any process that asks (SO_REUSEPORT): a second server
    // started on a port in use is refused instead, not handed half the connections.
    set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The page of a browser build elsewhere fetches replays and may submit games; no answer is
    // to be read as another type than it says.
    set_default_headers(
        {{"Access-Control-Allow-Origin", "*"}, {"X-Content-Type-Options", "nosniff"}});
    if (!settings.webFolder.empty())
        set_mount_point("/play", settings.webFolder);
    metrics.addGauge("kestrion_scores_verifiers", "Verifiers the server runs at most at once.",
                     [this] { return static_cast<double>(settings.verifiers); });
    metrics.addGauge("kestrion_scores_verifiers_busy", "Verifiers at work now.",
                     [this] { return static_cast<double>(settings.verifiersBusy()); });
    metrics.addGauge("kestrion_scores_connections_open", "Client connections open now.",
                     [this] { return static_cast<double>(limits.open()); });
    route();
}

bool ScoreServer::Http::refusedByHead(const httplib::Request& request,
                                      httplib::Response& response) {
    const bool chunked = request.has_header("Transfer-Encoding");
    const size_t lengths = request.get_header_value_count("Content-Length");
    const std::string length = request.get_header_value("Content-Length");
    const bool hasBody = chunked || (lengths > 0 && length != "0");
    // Whatever happens next, a body left unread leaves the connection unfit for another request.
    if (hasBody)
        current.close = true;
    if (chunked && !sameText(request.get_header_value("Transfer-Encoding"), "chunked")) {
        refuse(response, 501, "the only transfer coding this server takes is chunked");
        return true;
    }
    if (chunked && lengths > 0) {
        // Two framings of one body: which one a proxy in front believed is unknown.
        refuse(response, 400, "a request has either Content-Length or Transfer-Encoding");
        return true;
    }
    if (lengths > 1 ||
        (lengths == 1 && (length.empty() || length.size() > 19 ||
                          length.find_first_not_of("0123456789") != std::string::npos))) {
        refuse(response, 400, "the request's Content-Length is not one whole number");
        return true;
    }
    const std::string coding = request.get_header_value("Content-Encoding");
    if (request.has_header("Content-Encoding") && !sameText(coding, "identity")) {
        // A compressed body could expand a thousandfold past every cap before it is counted.
        refuse(response, 415, "the replay must be sent as it is, not compressed");
        return true;
    }
    const bool takesBody = request.method == "POST" && request.path == "/v1/games";
    if (!takesBody) {
        // A body may follow that says nothing of itself: the connection ends with the answer.
        if (request.method != "GET" && request.method != "HEAD" && request.method != "OPTIONS")
            current.close = true;
        if (request.method == "POST") {
            refuse(response, 404, "there is nothing at this address to send to");
            return true;
        }
        if (request.method == "PUT" || request.method == "PATCH" || request.method == "DELETE" ||
            request.method == "PRI") {
            refuse(response, 405, "only POST /v1/games takes a body");
            response.set_header("Allow", "GET, POST, OPTIONS");
            return true;
        }
        if (hasBody) {
            refuse(response, 400, "a " + request.method + " request takes no body");
            return true;
        }
    }
    if (lengths == 1 && std::stoull(length) > settings.largestReplay) {
        refuse(response, 413,
               "the replay is " + length + " bytes; the server takes at most " +
                   std::to_string(settings.largestReplay));
        return true;
    }
    return false;
}

void ScoreServer::Http::route() {
    // The head decides before the body is read: every body that comes in is one this route
    // counts.
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (refusedByHead(request, response))
            return HandlerResponse::Handled;
        current.stream->beginBody();
        return HandlerResponse::Unhandled;
    });
    // A client that asks before it sends learns of a refusal before it sends.
    set_expect_100_continue_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (refusedByHead(request, response))
                return response.status;
            return 100;
        });

    // The body is read here whatever its type says (curl calls a file it sends a form), and
    // counted as it arrives: it is refused as soon as it passes the cap.
    Post("/v1/games", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
        std::string replay;
        bool over = false;
        const size_t cap = settings.largestReplay;
        const bool whole = reader([&replay, &over, cap](const char* data, size_t length) {
            if (replay.size() + length > cap) {
                over = true;
                return false;
            }
            replay.append(data, length);
            return true;
        });
        if (!whole) {
            current.close = true;
            if (over || current.stream->bodyTooLarge())
                refuse(response, 413,
                       "the replay is larger than " + std::to_string(cap) +
                           " bytes, the most this server takes");
            else if (current.stream->timedOut())
                refuse(response, 408,
                       "the replay did not arrive within " +
                           std::to_string(settings.request.count() / 1000) + " s");
            else
                refuse(response, 400, "the replay was broken off");
            return;
        }
        // Read to its end: the connection is fit for the client's next request.
        current.close = false;
        answer(response, service.submit(parameter(request, "name"), replay,
                                        ClientAddress::group(request.remote_addr),
                                        parameter(request, "token"), nowMilliseconds()));
    });
    Options("/v1/games", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "POST, GET, OPTIONS");
        response.set_header("Access-Control-Allow-Headers", "Content-Type");
    });
    Get("/v1/scores", [this](const httplib::Request& request, httplib::Response& response) {
        answer(response, service.scores(parameter(request, "limit")));
    });
    Get(R"(/v1/games/([^/]+)/replay)",
        [this](const httplib::Request& request, httplib::Response& response) {
            answer(response, service.replay(request.matches[1]));
            if (response.status == 200)
                response.set_header("Content-Disposition", "attachment; filename=\"kestrion-" +
                                                               std::string(request.matches[1]) +
                                                               ".kreplay\"");
        });
    Get("/v1/start", [this](const httplib::Request&, httplib::Response& response) {
        answer(response, service.start(nowMilliseconds()));
        response.set_header("Cache-Control", "no-store");
    });
    Get("/", [this](const httplib::Request&, httplib::Response& response) {
        // The links name this server as configured, never as a request's Host header says:
        // anyone may send any Host, and a cache in front may keep what it got.
        answer(response, service.page(settings.publicUrl));
        response.set_header("Content-Security-Policy", contentSecurityPolicy);
        response.set_header("X-Frame-Options", "DENY");
        response.set_header("Referrer-Policy", "no-referrer");
        // The table changes with every entry: a cache asks each time.
        response.set_header("Cache-Control", "no-cache");
    });
    Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
        int status = 200;
        response.set_content(health(&status), "application/json");
        response.status = status;
        response.set_header("Cache-Control", "no-store");
    });
    Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(metrics.text(), "text/plain; version=0.0.4; charset=utf-8");
        response.set_header("Cache-Control", "no-store");
    });

    // Answers that httplib makes itself (an unknown path, a head it cannot read) get a JSON error
    // like the rest; a head that came too slowly or too large says so.
    set_error_handler(HandlerWithResponse([this](const httplib::Request&,
                                                 httplib::Response& response) {
        if (current.stream != nullptr && current.stream->headTooLarge()) {
            current.close = true;
            refuse(response, 431,
                   "the request's line and headers exceed " + std::to_string(largestHead) +
                       " bytes");
            return HandlerResponse::Handled;
        }
        if (current.stream != nullptr && current.stream->timedOut() && response.status == 400) {
            current.close = true;
            refuse(response, 408,
                   "the request did not arrive within " +
                       std::to_string(settings.request.count() / 1000) + " s");
            return HandlerResponse::Handled;
        }
        if (!response.body.empty())
            return HandlerResponse::Unhandled;
        if (response.status == 404)
            refuse(response, 404, "there is nothing at this address");
        else
            refuse(response, response.status,
                   "the request was refused (HTTP status " + std::to_string(response.status) + ")");
        return HandlerResponse::Handled;
    }));
    // A fault of the server's own: the player learns only that; the log learns what.
    set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
            std::string what = "an unknown exception";
            try {
                std::rethrow_exception(thrown);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            refuse(response, 500, "the server failed to answer");
            current.detail = what;
        });
    set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        logRequest(request, response);
    });
}

std::string ScoreServer::Http::health(int* status) {
    const bool database = service.scores(std::string("1")).status == 200;
    const int busy = settings.verifiersBusy();
    const bool free = busy < settings.verifiers;
    *status = database && free ? 200 : 503;
    return nlohmann::json{{"database", database ? "reachable" : "unreachable"},
                          {"verifiers", settings.verifiers},
                          {"verifiers_busy", busy},
                          {"status", *status == 200 ? "ok" : "unavailable"}}
        .dump();
}

void ScoreServer::Http::logRequest(const httplib::Request& request,
                                   const httplib::Response& response) {
    std::string reason;
    if (response.status >= 400) {
        reason = errorOf(response);
        if (!current.detail.empty())
            reason += (reason.empty() ? "" : ": ") + current.detail;
    }
    metrics.countRequest(response.status);
    log.write(request.remote_addr.empty() ? current.peer : request.remote_addr,
              request.method.empty() ? "-" : request.method,
              request.path.empty() ? "-" : request.path, response.status,
              millisecondsSince(current.start), reason);
    current.detail.clear();
    current.logged = true;
}

void ScoreServer::Http::serve(int fd) {
    ConnectionStream::Limits streamLimits;
    streamLimits.request = settings.request;
    streamLimits.answer = settings.answer;
    streamLimits.headBytes = largestHead;
    // A chunked body's framing may take as many bytes again as its data, and some.
    streamLimits.bodyBytes = 2 * settings.largestReplay + largestHead;
    ConnectionStream stream(fd, streamLimits);
    current = RequestState();
    current.stream = &stream;
    std::string peer;
    int peerPort = 0;
    stream.get_remote_ip_and_port(peer, peerPort);
    current.peer = peer;
    const bool fromProxy = trusted(peer);
    const auto setup = [this, fromProxy](httplib::Request& request) {
        if (!fromProxy)
            return;
        std::string forwarded;
        const size_t count = request.get_header_value_count("X-Forwarded-For");
        for (size_t i = 0; i < count; ++i)
            forwarded += (i > 0 ? "," : "") + request.get_header_value("X-Forwarded-For", i);
        request.remote_addr =
            ClientAddress::client(request.remote_addr, settings.trustedProxies, forwarded,
                                  request.get_header_value("X-Real-IP"));
    };
    for (size_t left = requestsPerConnection; left > 0; --left) {
        if (!stream.awaitRequest(settings.idle, stopping))
            break;
        stream.beginRequest();
        current.start = Clock::now();
        current.close = false;
        current.logged = false;
        current.detail.clear();
        bool closedByClient = false;
        const bool last = left == 1 || stopping;
        const bool written = process_request(stream, last, closedByClient, setup);
        if (!current.logged && (stream.timedOut() || stream.headTooLarge())) {
            // The request line itself did not come whole: httplib has nothing to answer.
            const bool late = stream.timedOut();
            const int status = late ? 408 : 431;
            const std::string why =
                late ? "the request did not arrive within " +
                           std::to_string(settings.request.count() / 1000) + " s"
                     : "the request's line exceeds " + std::to_string(largestHead) + " bytes";
            writeAnswer(fd, status, late ? "Request Timeout" : "Request Header Fields Too Large",
                        why, 0);
            metrics.countRequest(status);
            log.write(peer, "-", "-", status, millisecondsSince(current.start), why);
            break;
        }
        if (!written || closedByClient || current.close || last)
            break;
    }
    current = RequestState();
    closeGently(fd, std::chrono::seconds(2));
}

bool ScoreServer::Http::acceptLoop() {
    httplib::ThreadPool pool(static_cast<size_t>(settings.connections));
    const socket_t listening = svr_sock_;
    bool failed = false;
    while (!stopping) {
        pollfd one{listening, POLLIN, 0};
        const int ready = ::poll(&one, 1, 100); // milliseconds between looks at stopping
        if (ready < 0 && errno != EINTR) {
            failed = !stopping;
            break;
        }
        if (ready <= 0)
            continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd =
            accept4(listening, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue; // the client went before it was taken, or the server is out of files
        }
        const std::string peer = ClientAddress::text(address);
        const std::string group = ClientAddress::group(peer);
        const ConnectionLimits::Admission admission = limits.admit(group, trusted(peer));
        if (admission != ConnectionLimits::admitted) {
            const bool full = admission == ConnectionLimits::full;
            const std::string why =
                full ? "the server is serving as many connections as it can; try again shortly"
                     : "too many connections from your address at once (" +
                           std::to_string(settings.connectionsPerClient) + " at most)";
            writeAnswer(fd, 503, "Service Unavailable", why, full ? 1 : 5);
            metrics.countRefusedConnection(full ? "full" : "per_client");
            metrics.countRequest(503);
            log.write(peer, "-", "-", 503, 0, why);
            // What the client sent already is dropped, so that the close does not reset the
            // answer away; the accepting thread waits for nothing more.
            closeGently(fd, std::chrono::milliseconds(0));
            continue;
        }
        int yes = 1;
        // An answer goes out at once, not after the client's delayed acknowledgement.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        pool.enqueue([this, fd, group] {
            serve(fd);
            limits.release(group);
        });
    }
    // No new connection waits where no one will take it; those in flight are served to their ends.
    svr_sock_ = INVALID_SOCKET;
    close(listening);
    pool.shutdown();
    return !failed;
}

void ScoreServer::Http::stopAccepting() {
    stopping = true;
}

ScoreServer::ScoreServer(ScoreService& service, Metrics& metrics, const Settings& settings)
    : http(std::make_unique<Http>(service, metrics, settings)), boundPort(0) {}

ScoreServer::~ScoreServer() = default;

bool ScoreServer::bind(const std::string& host, int port, std::string* problem) {
    if (port == 0) {
        boundPort = http->bind_to_any_port(host);
    } else if (http->bind_to_port(host, port)) {
        boundPort = port;
    }
    if (boundPort > 0 && http->bound()) {
        // httplib's own queue of 5 connections drops the rest of a burst of clients, which then
        // wait a second to try again.
        http->widenBacklog();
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
    return http->acceptLoop();
}

void ScoreServer::stop() {
    http->stopAccepting();
}

// ScoreClient: the game's side of a score server (kestrion --submit): sends a replay, never a
// score, and tells the player what the server found, with a deadline and a cap on the answer.
#include "server/ScoreClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Sends one replay file over HTTP or HTTPS and turns the answer into a printed line and an exit
// status. submit parses the address and reads the file first, so a bad one costs no connection;
// then one deadline covers connecting, sending and the answer. Plain HTTP reads pass through a
// BoundedStream, which counts the head as well; over HTTPS the limits rest on the Watchdog and the
// content receiver. Those parts report through one Cut variable on submit's stack, which submit
// looks at once the Watchdog has been joined and before it believes any other result.
const int connectSeconds = 10;

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// Why an exchange was cut short, as the stream saw it.
enum class Cut { none, late, tooLarge };

// The socket's stream with the answer counted: no more than the cap is read, nothing after the
// deadline. A read that blocks is woken by the watchdog's stop.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(httplib::Stream& inner_, Clock::time_point deadline_, size_t cap, Cut* cut_)
        : inner(inner_), deadline(deadline_), left(cap), cut(cut_) {}

    // Past the deadline the stream says it is not ready, so a caller that polls before reading
    // gives up too.
    bool is_readable() const override { return Clock::now() < deadline && inner.is_readable(); }
    bool is_writable() const override { return Clock::now() < deadline && inner.is_writable(); }
    ssize_t read(char* ptr, size_t size) override {
        if (Clock::now() >= deadline) {
            *cut = Cut::late;
            return -1;
        }
        // Without this check the read below would ask for 0 bytes and get 0, which looks like the
        // server closing the connection and not like an answer over the cap.
        if (left == 0) {
            *cut = Cut::tooLarge;
            return -1;
        }
        // Asks for no more than the budget still holds: with 536 bytes left, a request for 4096
        // becomes one for 536.
        const ssize_t got = inner.read(ptr, std::min(size, left));
        // A failed read returns a negative count, which as a size_t would wrap the budget around,
        // so only real bytes are taken off.
        if (got > 0)
            left -= static_cast<size_t>(got);
        return got;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (Clock::now() >= deadline) {
            *cut = Cut::late;
            return -1;
        }
        return inner.write(ptr, size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        inner.get_remote_ip_and_port(ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        inner.get_local_ip_and_port(ip, port);
    }
    socket_t socket() const override { return inner.socket(); }

private:
    // Borrowed from httplib for one callback; the wrapper must not outlive it.
    httplib::Stream& inner;
    Clock::time_point deadline;
    size_t left; // bytes
    Cut* cut;
};

// A plain HTTP client whose every byte read goes through a BoundedStream.
class BoundedClient : public httplib::ClientImpl {
public:
    BoundedClient(const std::string& host, int port, Clock::time_point deadline_, size_t cap_,
                  Cut* cut_)
        : httplib::ClientImpl(host, port), deadline(deadline_), cap(cap_), cut(cut_) {}

private:
    Clock::time_point deadline;
    size_t cap; // bytes
    Cut* cut;

    // httplib calls this hook with a connected socket. It repeats the usual handling with the
    // client's own timeouts, but hands the callback the bounded stream in place of the raw one.
    // Each call starts with the full byte cap, while the deadline is a fixed point in time and is
    // not renewed.
    bool process_socket(const Socket& socket,
                        std::function<bool(httplib::Stream&)> callback) override {
        return httplib::detail::process_client_socket(
            socket.sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
            write_timeout_usec_, [&](httplib::Stream& inner) {
                BoundedStream bounded(inner, deadline, cap, cut);
                return callback(bounded);
            });
    }
};

// Stops the client's exchange at the deadline, wherever it waits.
class Watchdog {
public:
    Watchdog(httplib::ClientImpl& client, Clock::time_point deadline, Cut* cut)
        : done(false), thread([this, &client, deadline, cut] {
              std::unique_lock<std::mutex> lock(mutex);
              // wait_until sleeps through spurious wakeups and returns false only if the deadline
              // came with done still unset. If the exchange ended before this thread took the
              // lock, it returns true at once.
              if (!ended.wait_until(lock, deadline, [this] { return done; })) {
                  *cut = Cut::late;
                  client.stop();
              }
          }) {}
    // done is set under the mutex so that the thread cannot miss it between testing it and going
    // to sleep. After the join nothing else touches the client or the cut, so both must outlive
    // this object.
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done;
    // Declared last because members are built in this order, and the thread uses the three above
    // as soon as it starts.
    std::thread thread;
};

} // namespace

// With the default budgets that is 30 s of waiting and 30 s of play, which leaves 30 of the 90 s
// for connecting and transfer.
ScoreClient::Limits::Limits()
    // The server may wait one budget (30 s by default) for a free verifier and take another
    // to play the game; an answer is a line of JSON.
    : exchange(std::chrono::seconds(90)), largestAnswer(64 * 1024) {}

std::string ScoreClient::printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test for less than
        // 0x20 and be dropped, taking every accented letter with them.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            continue;
        // C1 controls (U+0080 to U+009F) are 0xC2 then 0x80 to 0x9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

int ScoreClient::submit(const std::string& file, const std::string& name, const std::string& url,
                        std::FILE* out, std::FILE* err) {
    return submit(file, name, url, out, err, Limits());
}

int ScoreClient::submit(const std::string& file, const std::string& name, const std::string& url,
                        std::FILE* out, std::FILE* err, const Limits& limits) {
    // Group 1 is the scheme, 2 the host, 4 the port's digits and 5 the path; a query or fragment
    // makes the match fail.
    static const std::regex form(
        R"(^(https?)://([^/?#:]+|\[[0-9a-fA-F:.]+\])(:(\d{1,5}))?(/[^?#]*)?$)", std::regex::icase);
    std::smatch parts;
    if (!std::regex_match(url, parts, form)) {
        std::fprintf(err, "kestrion: '%s' is not a server's address (http://HOST[:PORT][/PATH])\n",
                     url.c_str());
        return 2;
    }
    // The length tells https from http whatever the case, since the pattern also accepts HTTPS.
    const bool secure = parts[1].str().size() == 5;
    std::string host = parts[2].str();
    // The brackets only part an IPv6 address from its port: [::1] is connected to as ::1.
    if (host.front() == '[')
        host = host.substr(1, host.size() - 2);
    const int port = parts[4].matched ? std::stoi(parts[4].str()) : (secure ? 443 : 80);
    std::string prefix = parts[5].str();
    // The path joined on later begins with a slash, so /scores/ becomes /scores and a lone /
    // becomes empty.
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(err, "kestrion: %s cannot be read\n", file.c_str());
        return 1;
    }
    std::string replay;
    char buffer[65536];
    // The last, short block makes read fail but still leaves a count, so both are tested: 100000
    // bytes come as 65536, then 34464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        replay.append(buffer, static_cast<size_t>(in.gcount()));
        if (static_cast<long>(replay.size()) > largestFile) {
            std::fprintf(err, "kestrion: %s is too large to be a replay\n", file.c_str());
            return 1;
        }
    }

    // Taken after the file is read, so a slow disk uses up none of the server's time.
    const Clock::time_point deadline = Clock::now() + limits.exchange;
    Cut cut = Cut::none;
    std::unique_ptr<httplib::ClientImpl> client;
    if (secure)
        client = std::make_unique<httplib::SSLClient>(host, port);
    else
        client = std::make_unique<BoundedClient>(host, port, deadline, limits.largestAnswer, &cut);
    // Whole seconds, rounded down. The extra second below lets the deadline strike before
    // httplib's own timeouts, so lateness is reported as such, and keeps a limit of 500 ms from
    // becoming a timeout of 0.
    const auto exchangeSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(limits.exchange).count();
    client->set_connection_timeout(std::min<long>(connectSeconds, exchangeSeconds + 1));
    client->set_read_timeout(exchangeSeconds + 1);
    client->set_write_timeout(exchangeSeconds + 1);
    client->set_tcp_nodelay(true);
    // An answer is taken as it is sent: a small compressed answer could expand without end.
    client->set_decompress(false);

    httplib::Request request;
    request.method = "POST";
    // The name is encoded as a query value here, so a space or & in it cannot break the address.
    request.path = httplib::append_query_params(prefix + "/v1/games", {{"name", name}});
    request.set_header("Content-Type", "application/octet-stream");
    request.body = replay;
    std::string answerText;
    // The body is counted as it comes (over TLS, the only count there is).
    request.content_receiver = [&answerText, &cut, &limits](const char* data, size_t length,
                                                            uint64_t, uint64_t) {
        // Tested before appending, so the text never grows past the cap. Returning false makes
        // httplib abandon the exchange.
        if (answerText.size() + length > limits.largestAnswer) {
            cut = Cut::tooLarge;
            return false;
        }
        answerText.append(data, length);
        return true;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    bool sent;
    {
        // The inner block ends the watchdog before cut is read below.
        Watchdog watchdog(*client, deadline, &cut);
        sent = client->send(request, response, error);
    }
    // An exchange cut short also makes send fail, with a less telling error, so the cut is
    // examined first.
    if (cut == Cut::late) {
        std::fprintf(err, "kestrion: the score server %s did not answer within %lld s\n",
                     url.c_str(), static_cast<long long>(exchangeSeconds));
        return 2;
    }
    if (cut == Cut::tooLarge) {
        std::fprintf(err,
                     "kestrion: %s is not a score server: its answer is longer than %zu bytes\n",
                     url.c_str(), limits.largestAnswer);
        return 1;
    }
    if (!sent) {
        std::fprintf(err, "kestrion: cannot reach the score server %s: %s\n", url.c_str(),
                     httplib::to_string(error).c_str());
        return 2;
    }
    nlohmann::json answer;
    try {
        answer = nlohmann::json::parse(answerText);
    } catch (const nlohmann::json::exception&) {
        std::fprintf(err, "kestrion: %s is not a score server: it answered %d without a verdict\n",
                     url.c_str(), response.status);
        return 1;
    }
    // A missing field or one of the wrong type throws while the arguments are evaluated, before
    // fprintf runs, so no half line is printed.
    try {
        // Only 201 counts as ranked; any other status, 200 included, must bring an error text.
        if (response.status == 201) {
            std::fprintf(out,
                         "Place %lld on %s: %d points, %d shot down, %s s of play, %d lives left "
                         "(entry %lld)\n",
                         answer.at("place").get<long long>(), url.c_str(),
                         answer.at("score").get<int>(), answer.at("shot_down").get<int>(),
                         secondsText(answer.at("seconds").get<double>()).c_str(),
                         answer.at("lives").get<int>(), answer.at("id").get<long long>());
            return 0;
        }
        std::string why = printable(answer.at("error").get<std::string>());
        if (answer.contains("id"))
            why += " (entry " + std::to_string(answer.at("id").get<long long>()) + ")";
        std::fprintf(err, "kestrion: the score server refused %s (%d): %s\n", file.c_str(),
                     response.status, why.c_str());
        return 1;
    } catch (const nlohmann::json::exception&) {
        std::fprintf(err, "kestrion: %s answered %d with a verdict this game cannot read\n",
                     url.c_str(), response.status);
        return 1;
    }
}

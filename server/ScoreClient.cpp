// ScoreClient: the game's side of a score server (kestrion --submit): sends a replay, never a
// score, and tells the player what the server found.
#include "server/ScoreClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <regex>

namespace {

const int connectSeconds = 10;
// The server may wait for a free verifier and then take its time budget to play the game.
const int answerSeconds = 180;

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

} // namespace

int ScoreClient::submit(const std::string& file, const std::string& name, const std::string& url,
                        std::FILE* out, std::FILE* err) {
    static const std::regex form(R"(^(https?://[^/?#]+)(/[^?#]*)?$)", std::regex::icase);
    std::smatch parts;
    if (!std::regex_match(url, parts, form)) {
        std::fprintf(err, "kestrion: '%s' is not a server's address (http://HOST[:PORT][/PATH])\n",
                     url.c_str());
        return 2;
    }
    std::string prefix = parts[2].str();
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(err, "kestrion: %s cannot be read\n", file.c_str());
        return 1;
    }
    std::string replay;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        replay.append(buffer, static_cast<size_t>(in.gcount()));
        if (static_cast<long>(replay.size()) > largestFile) {
            std::fprintf(err, "kestrion: %s is too large to be a replay\n", file.c_str());
            return 1;
        }
    }

    httplib::Client client(parts[1].str());
    client.set_connection_timeout(connectSeconds);
    client.set_read_timeout(answerSeconds);
    client.set_tcp_nodelay(true);
    const std::string path = httplib::append_query_params(prefix + "/v1/games", {{"name", name}});
    const httplib::Result result = client.Post(path.c_str(), replay, "application/octet-stream");
    if (!result) {
        std::fprintf(err, "kestrion: cannot reach the score server %s: %s\n", url.c_str(),
                     httplib::to_string(result.error()).c_str());
        return 2;
    }
    nlohmann::json answer;
    try {
        answer = nlohmann::json::parse(result->body);
    } catch (const nlohmann::json::exception&) {
        std::fprintf(err, "kestrion: %s is not a score server: it answered %d without a verdict\n",
                     url.c_str(), result->status);
        return 1;
    }
    try {
        if (result->status == 201) {
            std::fprintf(out,
                         "Place %lld on %s: %d points, %d shot down, %s s of play, %d lives left "
                         "(entry %lld)\n",
                         answer.at("place").get<long long>(), url.c_str(),
                         answer.at("score").get<int>(), answer.at("shot_down").get<int>(),
                         secondsText(answer.at("seconds").get<double>()).c_str(),
                         answer.at("lives").get<int>(), answer.at("id").get<long long>());
            return 0;
        }
        std::string why = answer.at("error").get<std::string>();
        if (answer.contains("id"))
            why += " (entry " + std::to_string(answer.at("id").get<long long>()) + ")";
        std::fprintf(err, "kestrion: the score server refused %s (%d): %s\n", file.c_str(),
                     result->status, why.c_str());
        return 1;
    } catch (const nlohmann::json::exception&) {
        std::fprintf(err, "kestrion: %s answered %d with a verdict this game cannot read\n",
                     url.c_str(), result->status);
        return 1;
    }
}

// ScorePage: the server's table as a web page, each game linked to its replay and to the browser
// build that plays it.
#include "server/ScorePage.h"

#include "core/TimeText.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <cstdio>
#include <ctime>

namespace {

// Builds the score table as one HTML string, with no template or script. render joins the fixed
// head, this style, one row per entry and a closing line, passing names and link addresses through
// escape on the way. contentSecurityPolicy hashes the same style constant that render writes into
// the page, so an edit here changes both together. Writing the style out in any other form would
// leave the digest unmatched and the page unstyled.
const char* const style = R"(
body { font-family: sans-serif; background: #05070d; color: #e8ecf4; margin: 2em auto; max-width: 60em; padding: 0 1em; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.35em 0.7em; text-align: right; border-bottom: 1px solid #2a3142; }
th:nth-child(2), td:nth-child(2) { text-align: left; }
a { color: #8fc3ff; }
p { color: #a9b3c6; }
)";

// Ends right at the style tag, and the closing tag opens the next piece: a browser hashes every
// byte between the two, so even an added line break would spoil the digest.
const char* const headStart = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Kestrion: verified scores</title>
<style>)";

const char* const headEnd = R"(</style>
</head>
<body>
<h1>Kestrion: verified scores</h1>
<p>Every game below was played again by this server from its replay, which scored it; the
number a player's game sends is never taken. Download a replay and check it with
<code>kestrion --verify FILE</code>.</p>
)";

// Minutes are not carried into hours: 83456 ms gives 1:23.456 and an hour gives 60:00.000.
std::string timeText(std::uint64_t milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%03llu",
                  static_cast<unsigned long long>(milliseconds / 60000),
                  static_cast<unsigned long long>(milliseconds / 1000 % 60),
                  static_cast<unsigned long long>(milliseconds % 1000));
    return text;
}

} // namespace

std::string ScorePage::contentSecurityPolicy() {
    // The page's one style block is allowed by its digest, so no injected style would be.
    const std::string text = style;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    // Base64 turns each 3 bytes, or part of 3, into 4 characters: the 32 bytes of SHA-256 become
    // 44. EVP_EncodeBlock adds a terminating NUL, which the last byte is for and which lets the
    // buffer be read as a C string.
    unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    EVP_EncodeBlock(base64, digest, static_cast<int>(size));
    return std::string("default-src 'none'; style-src 'sha256-") +
           reinterpret_cast<const char*>(base64) +
           "'; img-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

// One pass over the input, so the & of an entity just written is not escaped again. The bytes of a
// multi-byte UTF-8 character match no case and pass unchanged. With both quotes covered, the
// result fits in quoted attributes as well as in text.
std::string ScorePage::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ScorePage::render(const std::vector<GameEntry>& entries, const std::string& gamePage,
                              const std::string& replayBase) {
    std::string html = std::string(headStart) + style + headEnd;
    if (entries.empty()) {
        html += "<p>No game has been submitted yet.</p>\n";
    } else {
        html += "<table>\n<thead><tr><th>Place</th><th>Name</th><th>Score</th><th>Shot "
                "down</th><th>Time</th><th>Lives left</th><th>Submitted (UTC)</th><th>Replay</th>"
                "</tr></thead>\n<tbody>\n";
        // The place is the position in entries, so the caller's order decides it, and equal scores
        // get different places.
        int place = 0;
        for (const GameEntry& entry : entries) {
            const std::string replay =
                replayBase + "/v1/games/" + std::to_string(entry.id) + "/replay";
            html += "<tr><td>" + std::to_string(++place) + "</td><td>" + escape(entry.name) +
                    "</td><td>" + std::to_string(entry.score) + "</td><td>" +
                    std::to_string(entry.shotDown) + "</td><td>" + timeText(entry.milliseconds) +
                    "</td><td>" + std::to_string(entry.lives) + "</td><td>" +
                    TimeText::date(entry.submitted) + "</td><td>";
            // The replay's address is encoded twice over: first as a query value, so that its own
            // characters cannot end the parameter, then the whole link as an HTML attribute. As
            // ?replay= is simply appended, gamePage must not carry a query of its own.
            if (!gamePage.empty())
                html +=
                    "<a href=\"" +
                    escape(gamePage + "?replay=" + httplib::detail::encode_query_param(replay)) +
                    "\">watch</a> ";
            // Browsers heed this file name only for links to the page's own origin; for others,
            // the Content-Disposition header that ScoreServer sends gives the same name.
            html += "<a href=\"" + escape(replay) + "\" download=\"kestrion-" +
                    std::to_string(entry.id) + ".kreplay\">file</a></td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    html += "<p>Submit a game with <code>kestrion --submit FILE --name NAME --server "
            "URL</code>.</p>\n</body>\n</html>\n";
    return html;
}

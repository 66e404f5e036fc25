// ScoreClient: the game's side of a score server (kestrion --submit): sends a replay, never a
// score, and tells the player what the server found. A server is not trusted to be kind: the
// exchange has a deadline, the answer a size it may not pass, it is never decompressed, and its
// text is printed without control characters.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

class ScoreClient {
public:
    static constexpr long largestFile = 64L * 1024 * 1024; // bytes read of a replay file at most

    class Limits {
    public:
        std::chrono::milliseconds exchange; // connecting, sending and the whole answer
        size_t largestAnswer;               // bytes of the answer, its head included
        Limits();
    };

    // Sends the replay in file under name to the server at url (http://HOST[:PORT][/PATH] or
    // https://…) and writes the place and score it found to out, or its reason to err. Returns
    // the exit status: 0 ranked, 1 refused (or the file cannot be read), 2 the server cannot be
    // reached or did not answer in time.
    static int submit(const std::string& file, const std::string& name, const std::string& url,
                      std::FILE* out, std::FILE* err);
    static int submit(const std::string& file, const std::string& name, const std::string& url,
                      std::FILE* out, std::FILE* err, const Limits& limits);

    // text without its control characters (C0, DEL, C1): a server's words cannot move the
    // cursor, retitle the terminal or hide what follows.
    static std::string printable(const std::string& text);
};

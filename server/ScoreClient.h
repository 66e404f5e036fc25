// ScoreClient: the game's side of a score server (kestrion --submit): sends a replay, never a
// score, and tells the player what the server found.
#pragma once

#include <cstdio>
#include <string>

class ScoreClient {
public:
    static constexpr long largestFile = 64L * 1024 * 1024; // bytes read of a replay file at most

    // Sends the replay in file under name to the server at url (http://HOST[:PORT][/PATH] or
    // https://…) and writes the place and score it found to out, or its reason to err. Returns
    // the exit status: 0 ranked, 1 refused (or the file cannot be read), 2 the server cannot be
    // reached.
    static int submit(const std::string& file, const std::string& name, const std::string& url,
                      std::FILE* out, std::FILE* err);
};

// ScoreClient in the browser: a page has no command line to submit from.
#include "server/ScoreClient.h"

int ScoreClient::submit(const std::string&, const std::string&, const std::string&, std::FILE*,
                        std::FILE* err) {
    std::fputs("kestrion: the browser build does not submit from a command line\n", err);
    return 2;
}

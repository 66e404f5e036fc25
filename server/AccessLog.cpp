// AccessLog: one escaped line for each request.
#include "server/AccessLog.h"

AccessLog::AccessLog(std::FILE* out_) : out(out_) {}

std::string AccessLog::escaped(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // C1 controls are U+0080 to U+009F, in UTF-8 0xC2 then 0x80 to 0x9F.
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '"' || c1) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            line += code;
            if (c1) {
                std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(text[++i]));
                line += code;
            }
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}

void AccessLog::write(const std::string& client, const std::string& method, const std::string& path,
                      int status, double milliseconds, const std::string& reason) {
    std::string line = "kestrion-scores: " + escaped(client) + " \"" + escaped(method) + " " +
                       escaped(path) + "\" " + std::to_string(status);
    char time[32];
    std::snprintf(time, sizeof time, " %.1f ms", milliseconds);
    line += time;
    if (!reason.empty())
        line += ": " + escaped(reason);
    line += "\n";
    // One write for the line: lines of requests served at once never interleave.
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

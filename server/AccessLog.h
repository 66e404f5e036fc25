// AccessLog: one line for each request on the server's standard error: the client, the method
// and path, the status, the time taken, and for a failure its reason. Whatever the client wrote
// is escaped, so that no request can forge a line of its own or reach the reader's terminal.
#pragma once

#include <cstdio>
#include <string>

class AccessLog {
public:
    explicit AccessLog(std::FILE* out);

    // client, method and path as the request had them; reason empty for none.
    void write(const std::string& client, const std::string& method, const std::string& path,
               int status, double milliseconds, const std::string& reason);

    // text with its control characters (C0, DEL, C1), backslash and double quote escaped as
    // \xHH; other bytes, UTF-8 included, as they are.
    static std::string escaped(const std::string& text);

private:
    std::FILE* out;
};

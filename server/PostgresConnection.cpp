// PostgresConnection: a connection to a score database on a PostgreSQL server, through libpq.
#include "server/PostgresConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <memory>

namespace {

const Oid byteaType = 17; // PostgreSQL's type number of bytea, fixed in its catalogue

// A database that is away must cost a request seconds, not minutes: these bound the connection's
// start, a statement on the server, and the wait for any answer here, whatever the server does.
// The URL may set other figures for the first two; it comes last, so its own win.
const char* const connectTimeout = "3";                        // seconds (libpq's least is 2)
const char* const serverOptions = "-c statement_timeout=4000"; // milliseconds a statement runs
const std::chrono::milliseconds answerDeadline(6000);          // a statement's round trip here
// A connection over TCP whose peer vanished without a word is found by keepalives.
const char* const keepaliveIdle = "10";     // seconds quiet before the first probe
const char* const keepaliveInterval = "5";  // seconds between probes
const char* const keepaliveCount = "3";     // probes unanswered before the connection is lost
const char* const tcpUserTimeout = "15000"; // milliseconds data may go unacknowledged

// The first line of a libpq message: they end in a newline and may go on with context.
std::string firstLine(const char* message) {
    std::string line = message != nullptr ? message : "";
    const size_t end = line.find('\n');
    return end == std::string::npos ? line : line.substr(0, end);
}

} // namespace

PostgresConnection::PostgresConnection(const std::string& url)
    : connection(nullptr), broken(false) {
    const char* const keywords[] = {"connect_timeout",
                                    "keepalives",
                                    "keepalives_idle",
                                    "keepalives_interval",
                                    "keepalives_count",
                                    "tcp_user_timeout",
                                    "options",
                                    "dbname",
                                    nullptr};
    const char* const values[] = {connectTimeout, "1",
                                  keepaliveIdle,  keepaliveInterval,
                                  keepaliveCount, tcpUserTimeout,
                                  serverOptions,  url.c_str(),
                                  nullptr};
    connection = PQconnectdbParams(keywords, values, 1);
    if (connection == nullptr)
        throw Failure("cannot connect to PostgreSQL: out of memory");
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string why = firstLine(PQerrorMessage(connection));
        PQfinish(connection);
        connection = nullptr;
        throw Failure("cannot connect to PostgreSQL: " + why);
    }
    // Every wait is then one this code bounds (run).
    PQsetnonblocking(connection, 1);
    // Notices (a table that exists already) are not the server log's business.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection);
}

bool PostgresConnection::usable() const {
    return !broken && connection != nullptr && PQstatus(connection) == CONNECTION_OK;
}

PGresult* PostgresConnection::run(const std::string& sql, int count, const char* const* pointers,
                                  const int* lengths, const int* formats) {
    if (broken)
        return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + answerDeadline;
    // Waits until the socket is ready for events, at most until the deadline.
    auto await = [&](short events) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched = {PQsocket(connection), events, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        return ready > 0 || (ready < 0 && errno == EINTR);
    };
    if (PQsendQueryParams(connection, sql.c_str(), count, nullptr, pointers, lengths, formats, 0) !=
        1)
        return nullptr;
    for (;;) {
        const int flushed = PQflush(connection);
        if (flushed < 0)
            return nullptr;
        if (flushed == 0)
            break;
        if (!await(POLLOUT | POLLIN)) {
            broken = true;
            return nullptr;
        }
        if (PQconsumeInput(connection) != 1)
            return nullptr;
    }
    // The last result is the statement's; any before it are dropped.
    PGresult* last = nullptr;
    for (;;) {
        while (PQisBusy(connection)) {
            if (!await(POLLIN)) {
                // The server keeps silent: the connection cannot be trusted with another query.
                broken = true;
                PQclear(last);
                return nullptr;
            }
            if (PQconsumeInput(connection) != 1) {
                PQclear(last);
                return nullptr;
            }
        }
        PGresult* result = PQgetResult(connection);
        if (result == nullptr)
            return last;
        PQclear(last);
        last = result;
    }
}

std::vector<SqlConnection::Row> PostgresConnection::query(const std::string& sql,
                                                          const std::vector<Value>& values) {
    std::vector<std::string> texts(values.size());
    std::vector<const char*> pointers(values.size());
    std::vector<int> lengths(values.size()), formats(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& value = values[i];
        texts[i] = value.kind == Value::integer ? std::to_string(value.number) : value.bytes;
        pointers[i] = texts[i].data();
        lengths[i] = static_cast<int>(texts[i].size());
        formats[i] = value.kind == Value::blob ? 1 : 0; // blobs go as raw bytes, the rest as text
    }
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        run(sql, static_cast<int>(values.size()), pointers.data(), lengths.data(), formats.data()),
        PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (broken)
        throw Failure("PostgreSQL: no answer within " +
                      std::to_string(answerDeadline.count() / 1000) + " s");
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Failure("PostgreSQL: " + firstLine(result ? PQresultErrorMessage(result.get())
                                                        : PQerrorMessage(connection)));
    std::vector<Row> rows;
    const int count = PQntuples(result.get()), columns = PQnfields(result.get());
    for (int r = 0; r < count; ++r) {
        Row row;
        for (int c = 0; c < columns; ++c) {
            const char* text = PQgetvalue(result.get(), r, c);
            if (PQftype(result.get(), c) != byteaType) {
                row.emplace_back(text, static_cast<size_t>(PQgetlength(result.get(), r, c)));
                continue;
            }
            size_t size = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            if (bytes == nullptr)
                throw Failure("PostgreSQL: cannot decode a bytea value: out of memory");
            row.emplace_back(reinterpret_cast<const char*>(bytes), size);
            PQfreemem(bytes);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

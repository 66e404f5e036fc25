// PostgresConnection: a connection to a score database on a PostgreSQL server, through libpq.
#include "server/PostgresConnection.h"

#include <libpq-fe.h>

#include <memory>

namespace {

const Oid byteaType = 17; // PostgreSQL's type number of bytea, fixed in its catalogue

// The first line of a libpq message: they end in a newline and may go on with context.
std::string firstLine(const char* message) {
    std::string line = message != nullptr ? message : "";
    const size_t end = line.find('\n');
    return end == std::string::npos ? line : line.substr(0, end);
}

} // namespace

PostgresConnection::PostgresConnection(const std::string& url)
    : connection(PQconnectdb(url.c_str())) {
    if (connection == nullptr)
        throw Failure("cannot connect to PostgreSQL: out of memory");
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string why = firstLine(PQerrorMessage(connection));
        PQfinish(connection);
        connection = nullptr;
        throw Failure("cannot connect to PostgreSQL: " + why);
    }
    // Notices (a table that exists already) are not the server log's business.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection);
}

bool PostgresConnection::usable() const {
    return connection != nullptr && PQstatus(connection) == CONNECTION_OK;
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
        PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                     pointers.data(), lengths.data(), formats.data(), 0),
        PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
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

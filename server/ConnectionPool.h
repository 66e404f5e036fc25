// ConnectionPool: the database connections the server's request threads take turns with; a lost
// connection is replaced by a new one at its next use.
#pragma once

#include "server/SqlConnection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    // A connection held for one piece of work, handed back when it goes.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection, bool reused);
        ~Lease();
        Lease(Lease&&) = default;
        SqlConnection* operator->() const { return connection.get(); }
        SqlConnection& operator*() const { return *connection; }
        // Whether the connection waited idle in the pool, where the database may have dropped it.
        bool reused() const { return wasIdle; }

    private:
        ConnectionPool* pool;
        std::unique_ptr<SqlConnection> connection;
        bool wasIdle;
    };

    // At most size connections at once, made by factory as they are needed.
    ConnectionPool(Factory factory, int size);

    // Waits for a connection; throws SqlConnection::Failure when a new one cannot be made.
    Lease take();
    // Closes every idle connection: one was found broken, and the others are as old.
    void dropIdle();

private:
    Factory factory;
    int size;
    int made; // connections in use or idle
    std::vector<std::unique_ptr<SqlConnection>> idle;
    std::mutex mutex;
    std::condition_variable returned;

    void giveBack(std::unique_ptr<SqlConnection> connection);
};

// ConnectionPool: the database connections the server's request threads take turns with; a lost
// connection is replaced by a new one at its next use.
#include "server/ConnectionPool.h"

ConnectionPool::Lease::Lease(ConnectionPool& pool_, std::unique_ptr<SqlConnection> connection_,
                             bool reused_)
    : pool(&pool_), connection(std::move(connection_)), wasIdle(reused_) {}

ConnectionPool::Lease::~Lease() {
    if (connection)
        pool->giveBack(std::move(connection));
}

ConnectionPool::ConnectionPool(Factory factory_, int size_)
    : factory(std::move(factory_)), size(size_ > 0 ? size_ : 1), made(0) {}

ConnectionPool::Lease ConnectionPool::take() {
    std::unique_lock<std::mutex> lock(mutex);
    returned.wait(lock, [this] { return !idle.empty() || made < size; });
    if (!idle.empty()) {
        std::unique_ptr<SqlConnection> connection = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, std::move(connection), true);
    }
    ++made;
    lock.unlock();
    try {
        return Lease(*this, factory(), false);
    } catch (...) {
        lock.lock();
        --made;
        lock.unlock();
        returned.notify_one();
        throw;
    }
}

void ConnectionPool::giveBack(std::unique_ptr<SqlConnection> connection) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (connection->usable())
            idle.push_back(std::move(connection));
        else
            --made;
    }
    returned.notify_one();
}

void ConnectionPool::dropIdle() {
    std::vector<std::unique_ptr<SqlConnection>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        made -= static_cast<int>(idle.size());
        dropped.swap(idle);
    }
    returned.notify_all();
    // Closed outside the lock: closing a connection may wait on the network.
}

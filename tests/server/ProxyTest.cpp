// kestrion-scores behind the nginx configuration the package ships, a real nginx started for the
// test from a scratch folder: the client's address passed on and trusted, a forged one not, and
// an endless body refused by nginx before the server sees it.
#include "server/support/RawClient.h"
#include "server/support/ReplayFiles.h"
#include "server/support/ServerProcess.h"
#include "server/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

// Runs a scores server with a real nginx in front and checks what each sees of a client. The test
// starts the server first, because its port is written into the nginx configuration, then sends
// two games and one oversized body through nginx. The helper class builds that configuration in a
// scratch folder, spawns the process and waits until it takes connections, so requests can follow
// at once. Its destructor stops nginx before the server goes, as locals are destroyed in reverse
// order.
extern char** environ;

namespace {

const char* const nginxBinary = "/usr/sbin/nginx";

// Binds a loopback socket with port 0, which makes the kernel pick an unused one, then reads the
// choice back with getsockname. The socket is closed so that nginx can bind the same number.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// nginx in the foreground with the shipped site, its listening port and upstream changed.
class Nginx {
public:
    Nginx(int serverPort) : pid(-1), port(freePort()) {
        const std::string folder = ReplayFiles::scratch("nginx");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string site = ReplayFiles::read(std::string(KESTRION_SOURCE_DIR) +
                                             "/packaging/scores/kestrion-scores.nginx");
        // This pattern leaves the IPv6 line alone, since "listen [::]:80;" does not contain
        // "listen 80;". That line is removed by the next step, leaving nginx on loopback only.
        site = std::regex_replace(site, std::regex(R"(listen 80;)"),
                                  "listen 127.0.0.1:" + std::to_string(port) + ";");
        site = std::regex_replace(site, std::regex(R"(listen \[::\]:80;)"), "");
        site = std::regex_replace(site, std::regex(R"(127\.0\.0\.1:8080)"),
                                  "127.0.0.1:" + std::to_string(serverPort));
        ReplayFiles::write(folder + "/site.conf", site);
        std::string main = "daemon off;\nworker_processes 1;\npid " + folder + "/nginx.pid;\n" +
                           "error_log " + folder + "/error.log;\n";
        // Started as root, nginx would hand its workers to an unprivileged account, which may have
        // no access to the scratch folder.
        if (getuid() == 0)
            main += "user root;\n";
        main += "events { worker_connections 256; }\nhttp {\n    access_log off;\n";
        // The built-in temp paths usually lie in system folders that an ordinary user cannot
        // write, so each is moved into the scratch folder.
        for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            main += std::string("    ") + temp + "_temp_path " + folder + "/" + temp + ";\n";
        main += "    include " + folder + "/site.conf;\n}\n";
        ReplayFiles::write(folder + "/nginx.conf", main);
        errorLog = folder + "/error.log";
        std::vector<std::string> arguments = {nginxBinary, "-p", folder, "-c",
                                              folder + "/nginx.conf"};
        std::vector<char*> argv;
        // The pointers lead into the strings of arguments, which must stay unchanged until the
        // spawn; the null pointer ends the list.
        for (std::string& argument : arguments)
            argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        if (posix_spawn(&pid, nginxBinary, nullptr, nullptr, argv.data(), environ) != 0) {
            pid = -1;
            return;
        }
        // Listening once a connection is taken.
        for (int tries = 0; tries < 200; ++tries) {
            RawClient probe(port);
            if (probe.connected())
                return;
            int status;
            // With WNOHANG the result is 0 while nginx still runs. Getting its pid back means it
            // has exited, on a bad configuration for example, and is already reaped, so pid
            // becomes -1 and running() reports false.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            usleep(50000);
        }
    }
    ~Nginx() {
        // The guard matters: kill with -1 would signal every process the user may signal. SIGQUIT
        // asks nginx to finish gracefully, and waitpid then reaps it.
        if (pid > 0) {
            kill(pid, SIGQUIT);
            int status;
            waitpid(pid, &status, 0);
        }
    }
    bool running() const { return pid > 0; }
    std::string errors() const { return ReplayFiles::read(errorLog); }

    pid_t pid;
    int port;

private:
    std::string errorLog;
};

TEST(ProxyTest, BehindNginxTheClientIsTheOneNginxSaw) {
    if (access(nginxBinary, X_OK) != 0)
        GTEST_SKIP() << "no nginx (Debian's package nginx-light installs it)";
    std::string why;
    const std::string database = TestDatabase::create(TestDatabase::sqlite, &why);
    ServerProcess server({"--db", database, "--data", KESTRION_DATA_DIR, "--rate", "1",
                          "--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(server.running()) << server.errors();
    Nginx nginx(server.port);
    ASSERT_TRUE(nginx.running()) << nginx.errors();

    // A player at 127.0.0.2 who claims to be someone else.
    const std::string hunt = ReplayFiles::ended(1);
    const auto post = [&](const std::string& replay, const std::string& forged) {
        RawClient player(nginx.port, "127.0.0.2");
        return player.sendBody("POST /v1/games?name=Ada HTTP/1.1\r\nHost: scores\r\nConnection: "
                               "close\r\nX-Forwarded-For: " +
                                   forged + "\r\nContent-Length: " + std::to_string(replay.size()) +
                                   "\r\n\r\n" + replay,
                               [] { return ""; });
    };
    const std::string first = post(hunt, "203.0.113.5");
    EXPECT_EQ(RawClient::status(first), 201) << first;
    // The limit counts the player, not the address it wrote: a second game is over the rate.
    const std::string second = post(ReplayFiles::golden("crash"), "203.0.113.6");
    EXPECT_EQ(RawClient::status(second), 429) << second;
    const std::string log = server.errorLines(2);
    EXPECT_NE(log.find("127.0.0.2 \"POST /v1/games\" 201 "), std::string::npos) << log;
    EXPECT_EQ(log.find("203.0.113"), std::string::npos) << log;

    // An endless chunked body is refused by nginx at its cap; the server never holds it.
    RawClient flood(nginx.port, "127.0.0.2");
    const std::string megabyte(1024 * 1024, '\x40');
    int sent = 0;
    const std::string refused = flood.sendBody(
        "POST /v1/games?name=flood HTTP/1.1\r\nHost: scores\r\nTransfer-Encoding: chunked\r\n\r\n",
        [&sent, &megabyte]() -> std::string {
            // Each chunk is its size in hex, then the data: 1048576 bytes gives "100000". After
            // 512 chunks, 512 MiB in all, the zero chunk ends the body, so the test finishes even
            // if nothing refuses it.
            if (++sent > 512)
                return "0\r\n\r\n";
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", megabyte.size());
            return size + megabyte + "\r\n";
        });
    EXPECT_EQ(RawClient::status(refused), 413) << refused.substr(0, 200);
    // Holding the whole 512 MiB would push the server's peak far past this 100 MiB bound.
    EXPECT_LT(server.peakResident(), 100L * 1024 * 1024);
}

} // namespace

// A stand-in for the server's verifier, run by the verifier pool's tests as the program it starts:
// it is called as the real one is (PROGRAM --judge --data MODE) and MODE says how it behaves: well,
// badly, or by trying what its box forbids, which it reports in its verdict's problem.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

void answer(const std::string& kind, const std::string& problem) {
    const std::string line = "{\"kind\":\"" + kind + "\",\"problem\":\"" + problem +
                             "\",\"frame\":-1,\"frames\":7,\"recorded_milliseconds\":9,"
                             "\"milliseconds\":8,\"score\":300,\"shot_down\":3,\"lives\":2,"
                             "\"won\":true,\"lost\":false}\n";
    if (write(3, line.data(), line.size()) < 0)
        std::exit(4);
}

// "denied" when the call failed, "allowed" when it worked.
std::string outcome(bool worked) {
    return worked ? "allowed" : std::string("denied (") + std::strerror(errno) + ")";
}

[[noreturn]] void forever() {
    for (;;)
        pause();
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 4 ? argv[3] : "";
    if (mode == "accept") {
        size_t size = 0;
        char buffer[4096];
        for (ssize_t n; (n = read(0, buffer, sizeof buffer)) > 0;)
            size += static_cast<size_t>(n);
        answer("accepted", std::to_string(size) + " bytes");
    } else if (mode == "crash") {
        std::fputs("about to fall\n", stderr);
        raise(SIGSEGV);
    } else if (mode == "exit-badly") {
        std::fputs("cannot go on\n", stderr);
        return 3;
    } else if (mode == "babble") {
        if (write(3, "no verdict here\n", 16) < 0)
            return 4;
    } else if (mode == "silent") {
        return 0;
    } else if (mode == "hang") {
        forever();
    } else if (mode == "close-and-hang") {
        for (int fd = 0; fd <= 3; ++fd)
            close(fd);
        forever();
    } else if (mode == "flood") {
        // Far more than a pipe holds, then the verdict: the pool keeps reading and keeps little.
        const std::string line(1000, 'e');
        for (int i = 0; i < 4000; ++i)
            if (write(2, line.data(), line.size()) < 0)
                return 4;
        answer("accepted", "after the flood");
    } else if (mode == "flood-forever") {
        const std::string line(1000, 'e');
        for (;;)
            if (write(2, line.data(), line.size()) < 0)
                return 4;
    } else if (mode == "trespass") {
        // Each thing the box forbids, tried; the box's answer for each in the verdict.
        std::string said;
        const int written = open("verifier-was-here", O_WRONLY | O_CREAT, 0644);
        said += "create " + outcome(written >= 0);
        const int appended = open("/dev/null", O_WRONLY | O_APPEND);
        said += "; write " + outcome(appended >= 0);
        const int readable = open("/proc/self/status", O_RDONLY);
        said += "; read " + outcome(readable >= 0);
        const int net = socket(AF_INET, SOCK_STREAM, 0);
        said += "; socket " + outcome(net >= 0);
        const int local = socket(AF_UNIX, SOCK_STREAM, 0);
        said += "; unix socket " + outcome(local >= 0);
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        said += "; fork " + outcome(child > 0);
        if (child > 0)
            waitpid(child, nullptr, 0);
        said += "; signal parent " + outcome(kill(getppid(), 0) == 0);
        said += "; environment " + std::to_string(environ[0] == nullptr ? 0 : 1);
        rlimit limit;
        getrlimit(RLIMIT_AS, &limit);
        said += "; address space " + std::to_string(limit.rlim_cur);
        getrlimit(RLIMIT_CPU, &limit);
        said += "; cpu " + std::to_string(limit.rlim_cur);
        getrlimit(RLIMIT_FSIZE, &limit);
        said += "; file size " + std::to_string(limit.rlim_cur);
        getrlimit(RLIMIT_NPROC, &limit);
        said += "; processes " + std::to_string(limit.rlim_cur);
        void* big = std::malloc(size_t(4) << 30);
        said += "; 4 GiB " + std::string(big != nullptr ? "allowed" : "denied");
        std::free(big);
        answer("accepted", said);
    } else {
        std::fprintf(stderr, "unknown mode '%s'\n", mode.c_str());
        return 2;
    }
    return 0;
}

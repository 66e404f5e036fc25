// JudgePool: judges each replay in a process of its own (this program re-run as a verifier), a
// bounded number at once, each killed when it outlasts its time budget.
#include "server/JudgePool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

const char* const JudgePool::workerOption = "--judge";

namespace {

// The verifier's fds: the replay on its standard input, its verdict on this one.
const int answerFd = 3;
const size_t longestAnswer = 64 * 1024; // bytes of a verdict's line
const size_t keptErrors = 4096;         // bytes of the verifier's standard error kept for the log

// Closes an fd once, on every way out.
class Fd {
public:
    int fd;
    explicit Fd(int fd_ = -1) : fd(fd_) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// Moves an fd out of the way of the verifier's 0 to 3, close-on-exec.
int highFd(int fd) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status))
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
    return "stopped";
}

} // namespace

JudgePool::JudgePool(const std::string& executable_, const std::string& dataFolder_, int workers_,
                     std::chrono::milliseconds budget_, std::chrono::milliseconds wait_)
    : executable(executable_), dataFolder(dataFolder_), workers(workers_ > 0 ? workers_ : 1),
      budget(budget_), wait(wait_), box(static_cast<unsigned long>((budget_.count() + 999) / 1000)),
      busyWorkers(0) {}

int JudgePool::running() const {
    std::lock_guard<std::mutex> lock(mutex);
    return busyWorkers;
}

Verdict JudgePool::judge(const std::string& replay) {
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!freed.wait_for(lock, wait, [this] { return busyWorkers < workers; }))
            return Verdict::of(Verdict::busy, "every verifier is busy; try again shortly");
        ++busyWorkers;
    }
    Verdict verdict = run(replay);
    {
        std::lock_guard<std::mutex> lock(mutex);
        --busyWorkers;
    }
    freed.notify_one();
    return verdict;
}

Verdict JudgePool::run(const std::string& replay) {
    auto broken = [](const std::string& what) {
        return Verdict::of(Verdict::failed, what + ": " + std::strerror(errno));
    };
    // The replay goes in as a file in memory: the reader wants a regular file, and nothing
    // touches the disk.
    Fd input(memfd_create("kestrion-replay", MFD_CLOEXEC));
    if (input.fd < 0)
        return broken("cannot make the verifier's input");
    input.fd = highFd(input.fd);
    for (size_t written = 0; written < replay.size();) {
        const ssize_t n = write(input.fd, replay.data() + written, replay.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return broken("cannot write the verifier's input");
        written += static_cast<size_t>(n);
    }
    if (lseek(input.fd, 0, SEEK_SET) != 0)
        return broken("cannot rewind the verifier's input");
    int answerPipe[2], errorPipe[2];
    if (pipe2(answerPipe, O_CLOEXEC) != 0)
        return broken("cannot make the verifier's answer pipe");
    Fd answerRead(highFd(answerPipe[0])), answerWrite(highFd(answerPipe[1]));
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        return broken("cannot make the verifier's error pipe");
    Fd errorRead(highFd(errorPipe[0])), errorWrite(highFd(errorPipe[1]));

    std::vector<std::string> arguments = {executable, workerOption, "--data", dataFolder};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    if (!box.problem().empty())
        return Verdict::of(Verdict::failed, box.problem());
    // Everything the child needs is made before the fork: after it, a process with threads may
    // make only async-signal-safe calls.
    std::vector<sock_filter> filter = box.filterCopy();
    const int nullFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nullFd < 0)
        return broken("cannot open /dev/null for the verifier");
    Fd output(highFd(nullFd));
    const pid_t pid = fork();
    if (pid < 0)
        return broken("cannot start a verifier (" + executable + ")");
    if (pid == 0) {
        // dup2 leaves the copies open across exec; the originals, close-on-exec, go.
        if (dup2(input.fd, 0) < 0 || dup2(output.fd, 1) < 0 || dup2(errorWrite.fd, 2) < 0 ||
            dup2(answerWrite.fd, answerFd) < 0)
            _exit(127);
        box.enter(argv.data(), filter);
    }
    answerWrite.close();
    errorWrite.close();
    input.close();
    output.close();

    // The whole wait has one deadline, whatever the verifier does with its pipes: it may close
    // them and go on, or keep them open and never end.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::string answer, errors;
    bool overBudget = false, exited = false;
    int status = 0;
    const int slice = 50; // milliseconds between looks at whether the verifier has ended
    while (!exited || answerRead.fd >= 0 || errorRead.fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            overBudget = !exited;
            break;
        }
        if (!exited) {
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            exited = ended == pid;
        }
        pollfd watched[2] = {{answerRead.fd, POLLIN, 0}, {errorRead.fd, POLLIN, 0}};
        const int ready =
            poll(watched, 2, static_cast<int>(std::min<long long>(left.count(), slice)));
        if (ready < 0 && errno != EINTR)
            break;
        Fd* fds[2] = {&answerRead, &errorRead};
        for (int i = 0; i < 2; ++i) {
            if (fds[i]->fd < 0 || watched[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i]->fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fds[i]->close();
                continue;
            }
            if (i == 0) {
                if (answer.size() < longestAnswer)
                    answer.append(buffer, static_cast<size_t>(n));
            } else {
                errors.append(buffer, static_cast<size_t>(n));
                if (errors.size() > 2 * keptErrors)
                    errors.erase(0, errors.size() - keptErrors);
            }
        }
        // Ended, its pipes drained as far as they go now: what is still open belongs to no one
        // who will write.
        if (exited && ready == 0)
            break;
    }
    if (!exited) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // The processor-time limit is the budget too: a verifier that spent it was still playing.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        overBudget = true;
    if (overBudget) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(budget.count()) / 1000.0);
        return Verdict::of(Verdict::overBudget,
                           std::string("the replay was still playing when its ") + seconds +
                               " s of verifying time ran out");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (errors.size() > keptErrors)
            errors.erase(0, errors.size() - keptErrors);
        Verdict verdict = Verdict::of(Verdict::failed, "the verifier " + describeStatus(status));
        if (!errors.empty())
            verdict.problem += "; it said: " + errors;
        return verdict;
    }
    return Verdict::fromJson(answer);
}

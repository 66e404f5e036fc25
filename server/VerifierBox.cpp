// VerifierBox: the bounds a verifier process runs in: limits, an empty environment and a
// system-call filter.
#include "server/VerifierBox.h"

#include <fcntl.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Stands for the verifier's own pid in the filter until the child, which knows it, writes it in.
const unsigned pidPlaceholder = 0x7ffe1234;

#if defined(__SANITIZE_ADDRESS__)
const bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool sanitized = true;
#else
const bool sanitized = false;
#endif
#else
const bool sanitized = false;
#endif

} // namespace

// The game's verifier uses some tens of megabytes; a replay that makes it take more is refused.
const unsigned long VerifierBox::addressSpace = 1024UL * 1024 * 1024;

VerifierBox::VerifierBox(unsigned long cpuSeconds_) : cpuSeconds(cpuSeconds_) {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr) {
        why = "libseccomp cannot make a filter";
        return;
    }
    const auto deny = SCMP_ACT_ERRNO(EACCES);
    int failed = 0;
    auto rule = [&](uint32_t action, int call, unsigned count = 0, scmp_arg_cmp a = {}) {
        const int added = count == 0 ? seccomp_rule_add(filter, action, call, 0)
                                     : seccomp_rule_add(filter, action, call, 1, a);
        // A call this machine's kernel headers do not know needs no rule.
        if (added != 0 && added != -EDOM)
            ++failed;
    };
    // No network, nor any other socket.
    for (int call : {SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(connect), SCMP_SYS(bind),
                     SCMP_SYS(listen), SCMP_SYS(accept), SCMP_SYS(accept4)})
        rule(deny, call);
    // Files are read, never written nor made: an open that could write or create is refused, and
    // so is every call that makes, changes or removes a name.
    for (unsigned flag : {unsigned(O_WRONLY), unsigned(O_RDWR), unsigned(O_CREAT),
                          unsigned(O_TRUNC), unsigned(O_APPEND)}) {
        rule(deny, SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag));
        rule(deny, SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag));
    }
    // openat2's flags are in memory a filter cannot read: the C library falls back to openat.
    rule(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2));
    for (int call : {SCMP_SYS(creat),
                     SCMP_SYS(mkdir),
                     SCMP_SYS(mkdirat),
                     SCMP_SYS(mknod),
                     SCMP_SYS(mknodat),
                     SCMP_SYS(unlink),
                     SCMP_SYS(unlinkat),
                     SCMP_SYS(rmdir),
                     SCMP_SYS(rename),
                     SCMP_SYS(renameat),
                     SCMP_SYS(renameat2),
                     SCMP_SYS(link),
                     SCMP_SYS(linkat),
                     SCMP_SYS(symlink),
                     SCMP_SYS(symlinkat),
                     SCMP_SYS(truncate),
                     SCMP_SYS(chmod),
                     SCMP_SYS(fchmodat),
                     SCMP_SYS(chown),
                     SCMP_SYS(lchown),
                     SCMP_SYS(fchownat),
                     SCMP_SYS(utimensat),
                     SCMP_SYS(memfd_create),
                     SCMP_SYS(name_to_handle_at),
                     SCMP_SYS(open_by_handle_at)})
        rule(deny, call);
    // No new process: fork is refused, and so is clone but for a thread (clone3's flags are in
    // memory: the C library falls back to clone).
    rule(SCMP_ACT_ERRNO(EAGAIN), SCMP_SYS(fork));
    rule(SCMP_ACT_ERRNO(EAGAIN), SCMP_SYS(vfork));
    rule(SCMP_ACT_ERRNO(EAGAIN), SCMP_SYS(clone), 1,
         SCMP_A0(SCMP_CMP_MASKED_EQ, unsigned(CLONE_THREAD), 0));
    rule(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3));
    // Signals only to itself; no other process is watched or changed.
    const auto notSelf = SCMP_A0(SCMP_CMP_NE, pidPlaceholder);
    rule(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(kill), 1, notSelf);
    rule(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(tgkill), 1, notSelf);
    rule(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(rt_sigqueueinfo), 1, notSelf);
    rule(SCMP_ACT_ERRNO(EPERM), SCMP_SYS(rt_tgsigqueueinfo), 1, notSelf);
    for (int call : {SCMP_SYS(tkill), SCMP_SYS(pidfd_open), SCMP_SYS(pidfd_send_signal),
                     SCMP_SYS(pidfd_getfd), SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv),
                     SCMP_SYS(process_vm_writev), SCMP_SYS(setpriority)})
        rule(SCMP_ACT_ERRNO(EPERM), call);
    if (failed > 0) {
        seccomp_release(filter);
        why = "libseccomp refused " + std::to_string(failed) + " of the verifier's filter rules";
        return;
    }
    // The compiled filter is kept, so that the child only hands it to the kernel.
    const int fd = memfd_create("verifier-filter", MFD_CLOEXEC);
    const int exported = fd < 0 ? -errno : seccomp_export_bpf(filter, fd);
    seccomp_release(filter);
    if (exported != 0) {
        if (fd >= 0)
            close(fd);
        why = std::string("libseccomp cannot compile the verifier's filter: ") +
              std::strerror(-exported);
        return;
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    program.resize(static_cast<size_t>(size) / sizeof(sock_filter));
    const ssize_t got = pread(fd, program.data(), program.size() * sizeof(sock_filter), 0);
    close(fd);
    if (program.empty() || got != static_cast<ssize_t>(program.size() * sizeof(sock_filter))) {
        program.clear();
        why = "libseccomp compiled an empty filter";
    }
}

std::vector<sock_filter> VerifierBox::filterCopy() const {
    return program;
}

void VerifierBox::enter(char* const* argv, std::vector<sock_filter>& filter) const {
    // Nothing of the server's but fds 0 to 3, which the caller set.
    if (syscall(SYS_close_range, 4U, ~0U, 0U) != 0) {
        // An older kernel, or a service's filter that does not know the call: one by one.
        rlimit open = {0, 0};
        getrlimit(RLIMIT_NOFILE, &open);
        for (rlim_t fd = 4; fd < open.rlim_cur && fd < 65536; ++fd)
            close(static_cast<int>(fd));
    }
    // A session of its own: no signal meant for the server's group reaches it, nor leaves it.
    setsid();
    struct sigaction defaults;
    std::memset(&defaults, 0, sizeof defaults);
    defaults.sa_handler = SIG_DFL;
    for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGXCPU, SIGXFSZ})
        sigaction(signal, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing is left to answer once the server is gone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);

    auto limit = [](int resource, rlim_t soft, rlim_t hard) {
        const rlimit value = {soft, hard};
        return setrlimit(resource, &value) == 0;
    };
    bool limited = limit(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1) && limit(RLIMIT_FSIZE, 0, 0) &&
                   limit(RLIMIT_NPROC, 0, 0) && limit(RLIMIT_CORE, 0, 0);
    // AddressSanitizer maps terabytes of shadow memory it never touches: a sanitized build goes
    // without this one limit.
    if (!sanitized)
        limited = limited && limit(RLIMIT_AS, addressSpace, addressSpace);

    // The program with this process's own pid where the placeholder stands (the copy is this
    // process's own since the fork).
    const size_t count = filter.size();
    const pid_t self = getpid();
    for (size_t i = 0; i < count; ++i)
        if (filter[i].k == pidPlaceholder)
            filter[i].k = static_cast<unsigned>(self);
    const sock_fprog compiled = {static_cast<unsigned short>(count), filter.data()};
    const bool filtered = count > 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
                          prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &compiled) == 0;
    if (limited && filtered) {
        // Empty, but for a sanitized build's one setting: its leak check at exit needs calls
        // the filter refuses, and would end every verdict in an error of its own; a crash is
        // left to kill the verifier, as it does in any other build.
        char noLeakCheck[] = "ASAN_OPTIONS=detect_leaks=0:handle_segv=0";
        char* const sanitizedEnvironment[] = {noLeakCheck, nullptr};
        char* const noEnvironment[] = {nullptr};
        execve(argv[0], argv, sanitized ? sanitizedEnvironment : noEnvironment);
    }
    const char* what = !limited    ? "kestrion-scores: cannot limit the verifier\n"
                       : !filtered ? "kestrion-scores: cannot filter the verifier's calls\n"
                                   : "kestrion-scores: cannot start the verifier\n";
    if (write(2, what, std::strlen(what)) < 0) {
        // Nothing more can be said.
    }
    _exit(127);
}

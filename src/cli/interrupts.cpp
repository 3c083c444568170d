// Signal handlers, the terminate handler and held signals of kelvarin-cli.
#include "cli/interrupts.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

namespace kelvarin::cli {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> first_signal{0};
std::atomic<bool> second_signals_held{false};
std::atomic<const MadeFolders*> abrupt_end_folders{nullptr};

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kInterruptSignals) sigaddset(&set, s);
    return set;
}

void set_action(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the models' and the writers' waits need no EINTR paths;
    // the code that waits long (the folder lock) polls the flag instead.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

// Only async-signal-safe calls from here to the end of the handlers: write, rmdir, sigaction,
// raise, _exit.
void write_error(const char* text) {
    std::size_t size = std::strlen(text);
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The reasons a folder that the run made and emptied may stay: strerror is no signal-safe call.
const char* kept_reason(int err) {
    switch (err) {
        case EPERM:
            return "Operation not permitted";
        case EACCES:
            return "Permission denied";
        case EROFS:
            return "Read-only file system";
        case EBUSY:
            return "Device or resource busy";
        default:
            return "it could not be removed";
    }
}

void remove_folders() {
    const MadeFolders* folders = abrupt_end_folders.load();
    if (folders == nullptr) return;
    for (std::size_t i = folders->paths.size(); i-- > 0;) {
        if (::rmdir(folders->paths[i].c_str()) == 0) continue;
        const int err = errno;
        // A folder that holds another's files, or is gone already, is not the run's to remove.
        if (err == ENOTEMPTY || err == EEXIST || err == ENOENT) continue;
        write_error("kelvarin-cli: cannot remove the folder '");
        write_error(i < folders->shown.size() ? folders->shown[i].c_str() : "");
        write_error("' that this run made: ");
        write_error(kept_reason(err));
        write_error("\n");
    }
}

extern "C" void on_interrupt(int signal_number) {
    const int saved_errno = errno;
    int none = 0;
    // The signal is recorded before the flag is set, so whoever sees the flag finds the signal.
    if (first_signal.compare_exchange_strong(none, signal_number)) {
        interrupted.store(true);
    } else if (!second_signals_held.load()) {
        remove_folders();
        // Default action, delivered as soon as this handler returns (the signal is blocked
        // while it runs).
        set_action(signal_number, SIG_DFL);
        ::raise(signal_number);
    }
    errno = saved_errno;
}

bool out_of_memory(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const std::system_error& error) {
        // A thread that cannot be started for want of memory.
        return error.code() == std::errc::not_enough_memory ||
               error.code() == std::errc::resource_unavailable_try_again;
    } catch (...) {
    }
    return false;
}

[[noreturn]] void on_terminate() {
    const std::exception_ptr e = std::current_exception();
    if (e && out_of_memory(e)) {
        remove_folders();
        write_error("kelvarin-cli: ");
        write_error(kOutOfMemoryMessage);
        write_error("\n");
        ::_exit(kExitOutOfMemory);
    }
    std::abort();
}

}  // namespace

void install_fatal_handlers() {
    set_action(SIGXFSZ, SIG_IGN);
    set_action(SIGPIPE, SIG_IGN);
    std::set_terminate(on_terminate);
}

void install_interrupt_handlers() {
    for (int s : kInterruptSignals) set_action(s, on_interrupt);
}

void default_interrupts() {
    for (int s : kInterruptSignals) set_action(s, SIG_DFL);
}

const std::atomic<bool>& interrupt_flag() {
    return interrupted;
}

int interrupt_signal() {
    return first_signal.load();
}

void hold_second_signals(bool hold) {
    second_signals_held.store(hold);
}

void remove_on_abrupt_end(const MadeFolders* folders) {
    abrupt_end_folders.store(folders);
}

void end_by_signal(int signal_number) {
    set_action(signal_number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal_number);
    // Only reached if the signal could not end the program.
    ::_exit(128 + signal_number);
}

HeldInterrupts::HeldInterrupts() {
    const sigset_t set = interrupt_set();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

HeldInterrupts::~HeldInterrupts() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool HeldInterrupts::interrupted() const {
    if (interrupt_flag().load()) return true;
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (int s : kInterruptSignals)
        if (sigismember(&pending, s) == 1) return true;
    return false;
}

}  // namespace kelvarin::cli

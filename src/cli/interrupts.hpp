// How kelvarin-cli ends on signals and fatal errors: Ctrl-C and SIGTERM stop a run cleanly, a
// write past `ulimit -f` fails like any write, running out of memory is a message, not an abort.
#pragma once

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

#include "reports/output_folder.hpp"

namespace kelvarin::cli {

/// Exit status after running out of memory: the results could not be made.
inline constexpr int kExitOutOfMemory = 1;

/// The line that running out of memory gives, without the program's name.
inline constexpr const char* kOutOfMemoryMessage = "not enough memory for this run";

/// Sets up what holds for the whole program: SIGXFSZ ignored, so that writing past the file-size
/// limit fails with EFBIG and is reported like any failed write; SIGPIPE ignored, so that writing
/// to a pipe whose reader has gone (`kelvarin-cli isotopes | true`) fails with EPIPE and ends
/// with the status of a failed write instead of the signal's; and a terminate handler that
/// turns running out of memory on a worker thread into kOutOfMemoryMessage and status 1 (after
/// removing the folders of remove_on_abrupt_end) instead of an abort. Call first in main.
void install_fatal_handlers();

/// From here on SIGINT, SIGTERM and SIGHUP ask the run to stop: the first sets interrupt_flag()
/// and records the signal; a second one, unless held_second_signals(true), ends the program at
/// once after removing the folders of remove_on_abrupt_end, with the status that signal gives.
void install_interrupt_handlers();

/// Puts SIGINT, SIGTERM and SIGHUP back to their default action: after a run's files are in
/// place, a signal ends the program at once.
void default_interrupts();

/// True from the first SIGINT, SIGTERM or SIGHUP on; the models and the file writes watch it.
const std::atomic<bool>& interrupt_flag();

/// The signal that set interrupt_flag(), 0 when none came.
int interrupt_signal();

/// While true, a second signal only sets the flag again: the file writes stop within
/// milliseconds of the first and clean up after themselves.
void hold_second_signals(bool hold);

/// Folders to remove (rmdir, deepest last in the list, so removed from the end) when the program
/// is ended abruptly, each one the file system keeps named on standard error; nullptr for none.
/// The list must stay unchanged while it is set.
void remove_on_abrupt_end(const MadeFolders* folders);

/// Ends the program as `signal_number` ends it by default, so that a shell sees 128 + its
/// number (130 for SIGINT, 143 for SIGTERM) and a script loop stops as it would for any
/// program.
[[noreturn]] void end_by_signal(int signal_number);

/// Holds SIGINT, SIGTERM and SIGHUP back from the calling thread while it lives; one that comes
/// meanwhile is delivered when it ends.
class HeldInterrupts {
  public:
    HeldInterrupts();
    ~HeldInterrupts();
    HeldInterrupts(const HeldInterrupts&) = delete;
    HeldInterrupts& operator=(const HeldInterrupts&) = delete;

    /// True when interrupt_flag() is set or one of the held signals waits to be delivered.
    bool interrupted() const;

  private:
    sigset_t previous_;
};

}  // namespace kelvarin::cli

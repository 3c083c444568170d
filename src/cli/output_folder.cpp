// Writing a run's files as one set: a staging folder beside them, a lock on the target folder and
// moves that can be undone.
#include "cli/output_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "cli/interrupts.hpp"

namespace kelvarin::cli {
namespace {

namespace fs = std::filesystem;

std::string reason(int err) {
    return std::strerror(err);
}

std::string joined(const std::string& dir, const std::string& name) {
    return (fs::path(dir) / name).string();
}

std::string in_quotes(const std::string& text) {
    std::string q(1, '\'');
    q += text;
    q += '\'';
    return q;
}

/// A file descriptor, closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

/// A folder removed with all it holds when this goes out of scope.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(std::string path) : path_(std::move(path)) {}
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

/// Takes the exclusive lock of the folder open as `fd`, waiting while another run holds it;
/// false when `cancel` becomes true meanwhile.
bool lock_folder(int fd, const std::atomic<bool>& cancel) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        // A file system without locks: go on without one rather than fail the run.
        if (errno != EWOULDBLOCK && errno != EINTR) return true;
        if (cancel.load()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

/// One file of the set on its way into place.
struct Move {
    std::string staged;  ///< the complete new file, in the staging folder
    std::string target;  ///< its place in the target folder
    std::string aside;   ///< where the old entry at `target` waits, in the staging folder
    bool had_old = false;
    bool moved_aside = false;
    bool placed = false;
};

/// Puts every target back as it was, the last move first: an old entry is renamed back over the
/// new file in one step; a new file without an old one is removed.
void undo(std::vector<Move>& moves) {
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        if (it->moved_aside)
            std::rename(it->aside.c_str(), it->target.c_str());
        else if (it->placed)
            ::unlink(it->target.c_str());
    }
}

}  // namespace

OutputFolder::~OutputFolder() {
    remove_on_abrupt_end(nullptr);
    if (!wrote_) remove_created();
}

std::optional<std::string> OutputFolder::prepare(const std::string& dir) {
    // Held, so that no signal ends the program between making a folder and listing it.
    HeldInterrupts held;
    dir_ = dir;
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) return "--out " + in_quotes(dir) + " is not a folder";
    } else {
        fs::path so_far;
        for (const fs::path& part : fs::path(dir)) {
            so_far /= part;
            if (part.empty()) continue;
            if (::mkdir(so_far.c_str(), 0777) == 0) {
                created_.push_back(so_far.string());
                continue;
            }
            const int err = errno;
            if (err == EEXIST && ::stat(so_far.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                continue;
            remove_created();
            return "cannot create the --out folder " + in_quotes(dir) + ": " +
                   (err == EEXIST ? in_quotes(so_far.string()) + " is not a folder" : reason(err));
        }
    }
    remove_on_abrupt_end(&created_);
    // Only creating an entry shows that one can be created (permissions, read-only mounts, ACLs).
    std::string probe = joined(dir, ".kelvarin-cli-XXXXXX");
    if (::mkdtemp(probe.data()) == nullptr) {
        const int err = errno;  // before any allocation can change it
        remove_created();
        return "cannot write in the --out folder " + in_quotes(dir) + ": " + reason(err);
    }
    ::rmdir(probe.c_str());
    return std::nullopt;
}

std::optional<std::vector<std::string>> OutputFolder::write_set(const std::vector<SetFile>& files,
                                                                const std::atomic<bool>& cancel,
                                                                std::string& error) {
    error.clear();
    // Inside the target folder: one file system, so every move below is a rename.
    std::string staging_path = joined(dir_, ".kelvarin-cli-XXXXXX");
    if (::mkdtemp(staging_path.data()) == nullptr) {
        error = "cannot create a folder in " + in_quotes(dir_) + ": " + reason(errno);
        return std::nullopt;
    }
    const TemporaryFolder staging(std::move(staging_path));

    std::vector<Move> moves(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        Move& m = moves[i];
        m.staged = joined(staging.path(), files[i].name);
        m.target = joined(dir_, files[i].name);
        m.aside = joined(staging.path(), "old-" + std::to_string(i));
        std::string why;
        const bool staged = files[i].row
                                ? write_csv(m.staged, files[i].rows, files[i].row, &why, &cancel)
                                : write_text(m.staged, files[i].text, &why);
        if (!staged) {
            if (!cancel.load()) error = "cannot write " + in_quotes(m.target) + ": " + why;
            return std::nullopt;
        }
    }

    std::vector<std::string> written;
    for (const Move& m : moves) written.push_back(m.target);

    const Descriptor folder(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        error = "cannot open the folder " + in_quotes(dir_) + ": " + reason(errno);
        return std::nullopt;
    }
    if (!lock_folder(folder.get(), cancel)) return std::nullopt;

    // Under the lock: what stands at each target name now.
    for (Move& m : moves) {
        struct stat old {};
        if (::lstat(m.target.c_str(), &old) != 0) {
            if (errno == ENOENT) continue;
            error = "cannot replace " + in_quotes(m.target) + ": " + reason(errno);
            return std::nullopt;
        }
        m.had_old = true;
        if (S_ISDIR(old.st_mode)) {
            error = "cannot replace " + in_quotes(m.target) + ": it is a folder";
            return std::nullopt;
        }
        if (!S_ISREG(old.st_mode)) continue;  // links and the like are replaced, never followed
        // A file the user may not write is not replaced either; even root may not write an
        // immutable file.
        if (::faccessat(AT_FDCWD, m.target.c_str(), W_OK, AT_EACCESS) != 0) {
            error = "cannot replace " + in_quotes(m.target) + ": " + reason(errno);
            return std::nullopt;
        }
        if (::chmod(m.staged.c_str(), old.st_mode & 0777) != 0) {
            error = "cannot write " + in_quotes(m.target) + ": " + reason(errno);
            return std::nullopt;
        }
    }

    // Signals wait while the set goes into place: it either goes in whole or is taken out again.
    const HeldInterrupts held;
    if (held.interrupted()) return std::nullopt;
    for (Move& m : moves) {
        if (m.had_old) {
            if (std::rename(m.target.c_str(), m.aside.c_str()) != 0) {
                error = "cannot replace " + in_quotes(m.target) + ": " + reason(errno);
                undo(moves);
                return std::nullopt;
            }
            m.moved_aside = true;
        }
        if (std::rename(m.staged.c_str(), m.target.c_str()) != 0) {
            error = "cannot write " + in_quotes(m.target) + ": " + reason(errno);
            undo(moves);
            return std::nullopt;
        }
        m.placed = true;
    }
    // The new names must reach the disk, as the files' contents already have.
    if (::fsync(folder.get()) != 0) {
        error = "cannot write in " + in_quotes(dir_) + ": " + reason(errno);
        undo(moves);
        return std::nullopt;
    }
    if (held.interrupted()) {
        undo(moves);
        return std::nullopt;
    }
    wrote_ = true;
    return written;
}

void OutputFolder::remove_created() {
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) ::rmdir(it->c_str());
}

}  // namespace kelvarin::cli

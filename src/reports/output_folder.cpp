// Writing a run's files as one set: a staging folder beside them, a lock on the target folder and
// moves that can be undone; in an append-only folder, unnamed files named at the end.
#include "reports/output_folder.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>
#include <utility>

#include "common/field_text.hpp"

namespace kelvarin {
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
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

/// A folder removed with all it holds when this goes out of scope; `kept` names one that the file
/// system keeps.
class TemporaryFolder {
  public:
    TemporaryFolder(std::string path, std::function<void(const std::string&, int)> kept)
        : path_(std::move(path)), kept_(std::move(kept)) {}
    ~TemporaryFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
        if (error) kept_(path_, error.value());
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::function<void(const std::string&, int)> kept_;
};

/// True for the errors of a kernel or file system that makes no unnamed files (O_TMPFILE).
bool no_unnamed_files(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

/// An unnamed file of the folder `dir`, for writing: gone when closed unless linked under a name.
int open_unnamed(const std::string& dir) {
    return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

/// Gives the unnamed file open as `fd` the name `target`, which must be free; 0 or the errno.
int link_unnamed(int fd, const std::string& target) {
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return 0;
    // Older kernels let only privileged users link a descriptor itself; its /proc name does.
    if (errno != ENOENT && errno != EPERM) return errno;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

/// True when `dir` is append-only (chattr +a): entries can be added to it, never removed or
/// renamed away.
bool is_append_only(const std::string& dir) {
    const Descriptor folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    int flags = 0;
    return folder.get() >= 0 && ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_APPEND_FL) != 0;
}

/// Shows that entries can be created in `dir` (permissions, read-only mounts, ACLs, an immutable
/// folder) without leaving one: an unnamed file where the file system makes them; elsewhere a
/// folder made and removed again, or, in an append-only folder, which would keep it, the access
/// check alone. Gives 0 or the errno; `kept` names a probe that the file system keeps.
int probe_writable(const std::string& dir, bool append_only,
                   const std::function<void(const std::string&, int)>& kept) {
    const Descriptor unnamed(open_unnamed(dir));
    if (unnamed.get() >= 0) return 0;
    if (!no_unnamed_files(errno)) return errno;
    if (append_only)
        return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    std::string probe = joined(dir, ".kelvarin-XXXXXX");
    if (::mkdtemp(probe.data()) == nullptr) return errno;
    if (::rmdir(probe.c_str()) != 0) kept(probe, errno);
    return 0;
}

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

/// Writes the contents of `file` to the open descriptor `fd` and syncs them; 0 or the errno.
int write_contents(int fd, const SetFile& file, const std::atomic<bool>& cancel) {
    int err =
        file.row ? write_csv_rows(fd, file.rows, file.row, &cancel) : write_bytes(fd, file.text);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    return err;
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

/// Writes every file of the set whole into the staging folder; false (with the reason in
/// `error`, none when cancelled) at the first that fails.
bool stage(const std::vector<SetFile>& files, std::vector<Move>& moves,
           const std::atomic<bool>& cancel, std::string& error) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string why;
        const bool staged =
            files[i].row ? write_csv(moves[i].staged, files[i].rows, files[i].row, &why, &cancel)
                         : write_text(moves[i].staged, files[i].text, &why);
        if (!staged) {
            if (!cancel.load()) error = "cannot write " + in_quotes(moves[i].target) + ": " + why;
            return false;
        }
    }
    return true;
}

/// Under the folder's lock: notes what stands at each target name now and refuses a folder
/// there, or a file the user may not write (even root may not write an immutable file). Each
/// replaced regular file's permission bits pass to its new file. False with the reason.
bool check_targets(std::vector<Move>& moves, std::string& error) {
    for (Move& m : moves) {
        struct stat old {};
        if (::lstat(m.target.c_str(), &old) != 0) {
            if (errno == ENOENT) continue;
            error = "cannot replace " + in_quotes(m.target) + ": " + reason(errno);
            return false;
        }
        m.had_old = true;
        if (S_ISDIR(old.st_mode)) {
            error = "cannot replace " + in_quotes(m.target) + ": it is a folder";
            return false;
        }
        if (!S_ISREG(old.st_mode)) continue;  // links and the like are replaced, never followed
        if (::faccessat(AT_FDCWD, m.target.c_str(), W_OK, AT_EACCESS) != 0) {
            error = "cannot replace " + in_quotes(m.target) + ": " + reason(errno);
            return false;
        }
        if (::chmod(m.staged.c_str(), old.st_mode & 0777) != 0) {
            error = "cannot write " + in_quotes(m.target) + ": " + reason(errno);
            return false;
        }
    }
    return true;
}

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

/// Moves each old entry aside and each new file into place; on a failure undoes every move and
/// gives false with the reason.
bool place(std::vector<Move>& moves, std::string& error) {
    for (Move& m : moves) {
        if (m.had_old) {
            if (std::rename(m.target.c_str(), m.aside.c_str()) != 0) {
                error = "cannot replace " + in_quotes(m.target) + ": " + reason(errno);
                undo(moves);
                return false;
            }
            m.moved_aside = true;
        }
        if (std::rename(m.staged.c_str(), m.target.c_str()) != 0) {
            error = "cannot write " + in_quotes(m.target) + ": " + reason(errno);
            undo(moves);
            return false;
        }
        m.placed = true;
    }
    return true;
}

/// "9.4 GB", "120 MB", "3 kB": a count of bytes in decimal units, to two significant digits.
std::string bytes_text(std::uintmax_t bytes) {
    constexpr const char* kUnits[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB"};
    auto value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1000.0 && unit + 1 < std::size(kUnits)) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 10.0 && unit > 0 ? "%.1f %s" : "%.0f %s", value,
                  kUnits[unit]);
    return text;
}

}  // namespace

class OutputFolder::Held {
  public:
    explicit Held(const FolderHooks& hooks) : hooks_(hooks) {
        if (hooks_.hold) hooks_.hold(true);
    }
    ~Held() {
        if (hooks_.hold) hooks_.hold(false);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool interrupted() const { return hooks_.interrupted && hooks_.interrupted(); }

  private:
    const FolderHooks& hooks_;
};

void OutputFolder::say_kept(const std::string& what, const std::string& path, int err) const {
    if (hooks_.say)
        hooks_.say("cannot remove " + what + " " + in_quotes(path) +
                   " that this run made: " + reason(err));
}

OutputFolder::~OutputFolder() {
    if (hooks_.on_abrupt_end) hooks_.on_abrupt_end(nullptr);
    if (!wrote_) remove_created();
}

std::optional<std::string> OutputFolder::prepare(const std::string& dir) {
    // Held, so that no signal ends the program between making a folder and listing it.
    const Held held(hooks_);
    dir_ = dir;
    const std::string named = option_.empty() ? "the folder" : "the " + option_ + " folder";
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return (option_.empty() ? "" : option_ + " ") + in_quotes(dir) + " is not a folder";
    } else {
        fs::path so_far;
        for (const fs::path& part : fs::path(dir)) {
            so_far /= part;
            if (part.empty()) continue;
            if (::mkdir(so_far.c_str(), 0777) == 0) {
                created_.paths.push_back(so_far.string());
                created_.shown.push_back(shown_text(so_far.string()));
                continue;
            }
            const int err = errno;
            if (err == EEXIST && ::stat(so_far.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                continue;
            remove_created();
            return "cannot create " + named + " " + in_quotes(dir) + ": " +
                   (err == EEXIST ? in_quotes(so_far.string()) + " is not a folder" : reason(err));
        }
    }
    if (hooks_.on_abrupt_end) hooks_.on_abrupt_end(&created_);
    append_only_ = is_append_only(dir);
    const auto kept = [this](const std::string& path, int err) {
        say_kept("the folder", path, err);
    };
    if (const int err = probe_writable(dir, append_only_, kept); err != 0) {
        remove_created();
        return "cannot write in " + named + " " + in_quotes(dir) + ": " + reason(err);
    }
    return std::nullopt;
}

std::optional<std::string> OutputFolder::check_room(std::uintmax_t bytes) const {
    struct statvfs space {};
    if (dir_.empty() || ::statvfs(dir_.c_str(), &space) != 0) return std::nullopt;
    const std::uintmax_t free = static_cast<std::uintmax_t>(space.f_bavail) * space.f_frsize;
    if (bytes <= free) return std::nullopt;
    return "the files of this run need at least " + bytes_text(bytes) + ", more than the " +
           bytes_text(free) + " free for " + in_quotes(dir_);
}

std::optional<std::vector<std::string>> OutputFolder::write_set(const std::vector<SetFile>& files,
                                                                const std::atomic<bool>& cancel,
                                                                std::string& error) {
    error.clear();
    return append_only_ ? write_unnamed(files, cancel, error) : write_staged(files, cancel, error);
}

std::optional<std::vector<std::string>> OutputFolder::write_staged(
    const std::vector<SetFile>& files, const std::atomic<bool>& cancel, std::string& error) {
    // Inside the target folder: one file system, so every move below is a rename.
    std::string staging_path = joined(dir_, ".kelvarin-XXXXXX");
    if (::mkdtemp(staging_path.data()) == nullptr) {
        error = "cannot create a folder in " + in_quotes(dir_) + ": " + reason(errno);
        return std::nullopt;
    }
    const TemporaryFolder staging(
        std::move(staging_path),
        [this](const std::string& path, int err) { say_kept("the temporary folder", path, err); });

    std::vector<Move> moves(files.size());
    std::vector<std::string> written;
    for (std::size_t i = 0; i < files.size(); ++i) {
        moves[i].staged = joined(staging.path(), files[i].name);
        moves[i].target = joined(dir_, files[i].name);
        moves[i].aside = joined(staging.path(), "old-" + std::to_string(i));
        written.push_back(moves[i].target);
    }
    if (!stage(files, moves, cancel, error)) return std::nullopt;

    const Descriptor folder(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        error = "cannot open the folder " + in_quotes(dir_) + ": " + reason(errno);
        return std::nullopt;
    }
    if (!lock_folder(folder.get(), cancel)) return std::nullopt;
    if (!check_targets(moves, error)) return std::nullopt;

    // Signals wait while the set goes into place: it either goes in whole or is taken out again.
    const Held held(hooks_);
    if (held.interrupted()) return std::nullopt;
    if (!place(moves, error)) return std::nullopt;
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

std::optional<std::vector<std::string>> OutputFolder::write_unnamed(
    const std::vector<SetFile>& files, const std::atomic<bool>& cancel, std::string& error) {
    // Nothing leaves an append-only folder: no staging folder, no old file moved aside. Each file
    // is an unnamed file of the folder, which vanishes when closed unless it was named.
    std::vector<std::string> written;
    std::vector<Descriptor> unnamed;
    unnamed.reserve(files.size());
    for (const SetFile& file : files) {
        written.push_back(joined(dir_, file.name));
        const int fd = open_unnamed(dir_);
        const int open_error = fd < 0 ? errno : 0;
        unnamed.emplace_back(fd);
        const int err = fd < 0 ? open_error : write_contents(fd, file, cancel);
        if (fd < 0 && no_unnamed_files(err))
            return write_staged(files, cancel, error);  // its staging folder stays, and is named
        if (err != 0) {
            if (!cancel.load())
                error = "cannot write " + in_quotes(written.back()) + ": " + reason(err);
            return std::nullopt;
        }
    }
    const Descriptor folder(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        error = "cannot open the folder " + in_quotes(dir_) + ": " + reason(errno);
        return std::nullopt;
    }
    if (!lock_folder(folder.get(), cancel)) return std::nullopt;
    // No file can be replaced here: one that stands at a name fails the set before any is named.
    for (const std::string& target : written) {
        struct stat old {};
        const int found = ::lstat(target.c_str(), &old) == 0 ? 0 : errno;
        if (found == ENOENT) continue;
        error = "cannot replace " + in_quotes(target) + ": " +
                (found == 0 ? std::string("the folder is append-only") : reason(found));
        return std::nullopt;
    }
    const Held held(hooks_);
    if (held.interrupted()) return std::nullopt;
    // A name given here stays for good where the folder is append-only; each is said.
    const auto unname = [this, &written](std::size_t named) {
        for (std::size_t k = 0; k < named; ++k)
            if (::unlink(written[k].c_str()) != 0) say_kept("the file", written[k], errno);
    };
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (const int err = link_unnamed(unnamed[i].get(), written[i]); err != 0) {
            error = "cannot write " + in_quotes(written[i]) + ": " + reason(err);
            unname(i);
            return std::nullopt;
        }
    }
    if (::fsync(folder.get()) != 0) {
        error = "cannot write in " + in_quotes(dir_) + ": " + reason(errno);
        unname(written.size());
        return std::nullopt;
    }
    wrote_ = true;
    return written;
}

void OutputFolder::remove_created() {
    if (removed_) return;
    removed_ = true;
    for (std::size_t i = created_.paths.size(); i-- > 0;) {
        if (::rmdir(created_.paths[i].c_str()) == 0) continue;
        // A folder that holds another's files, or is gone already, is not the run's to remove.
        if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
            say_kept("the folder", created_.paths[i], errno);
    }
}

}  // namespace kelvarin

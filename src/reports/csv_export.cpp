// CSV export: "%.18e" text written to a temporary file beside the target and renamed over it
// once whole.
#include "reports/csv_export.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string_view>

namespace kelvarin {
namespace {

// Longest row: two values of at most 25 characters ("-1.000000000000000000e-308"), a comma and
// a line break.
constexpr std::size_t kLongestRow = 64;

// One value as printf's "%.18e" writes it in the C locale: std::to_chars never reads the
// locale, so a comma-decimal locale cannot split a value into two fields.
char* put_value(char* at, char* end, double v) {
    return std::to_chars(at, end, v, std::chars_format::scientific, 18).ptr;
}

char* put_row(char* at, const std::array<double, 2>& row) {
    at = put_value(at, at + 32, row[0]);
    *at++ = ',';
    at = put_value(at, at + 32, row[1]);
    *at++ = '\n';
    return at;
}

std::string reason(int err) {
    return std::strerror(err);
}

// The process's file-creation mask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        unsigned mask = 0;
        const std::string_view digits = std::string_view(line).substr(6);
        const auto start = digits.find_first_not_of(" \t");
        if (start != std::string_view::npos &&
            std::from_chars(digits.data() + start, digits.data() + digits.size(), mask, 8).ec ==
                std::errc()) {
            return static_cast<mode_t>(mask & 0777);
        }
    }
    return 022;
}

// The folder of `path` as a prefix for a file name beside it: "" for a bare name.
std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes `path` through a temporary file beside it: `fill` writes the contents to the open
// descriptor (setting `err` on failure), and the file is renamed over `path` once whole.
bool write_replacing(const std::string& path, const std::function<void(int fd, int& err)>& fill,
                     std::string* error) {
    auto fail = [error](int err) {
        if (error != nullptr) *error = reason(err);
        return false;
    };
    // The temporary file lives beside the target, so the final rename stays on one file system
    // and replaces the target in one step. A replaced regular file keeps its permission bits
    // (never set-id or sticky bits); anything else at the target, a symbolic link included, is
    // replaced by a new file with the usual permissions (0666 less the umask), and a link is
    // never followed.
    struct stat existing {};
    const bool replacing = ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::string temp = folder_of(path) + ".kelvarin-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    const mode_t mode = replacing ? (existing.st_mode & 0777) : (0666 & ~current_umask());
    int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (err == 0) fill(fd, err);
    // The data must be on disk before the rename makes it the target.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return fail(err);
    }
    return true;
}

}  // namespace

std::string csv_text(const ExportArray& rows) {
    std::string out(rows.size() * kLongestRow, '\0');
    char* at = out.data();
    for (const auto& row : rows) at = put_row(at, row);
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

int write_bytes(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t size = text.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int write_csv_rows(int fd, std::size_t count, const RowSource& row,
                   const std::atomic<bool>* cancel) {
    constexpr std::size_t kBlockRows = 4096;
    std::string block(kBlockRows * kLongestRow, '\0');
    for (std::size_t i = 0; i < count;) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return ECANCELED;
        char* at = block.data();
        const std::size_t end = std::min(count, i + kBlockRows);
        for (; i < end; ++i) at = put_row(at, row(i));
        const std::size_t size = static_cast<std::size_t>(at - block.data());
        if (const int err = write_bytes(fd, std::string_view(block.data(), size)); err != 0)
            return err;
    }
    return 0;
}

bool write_csv(const std::string& path, std::size_t count, const RowSource& row, std::string* error,
               const std::atomic<bool>* cancel) {
    return write_replacing(
        path, [&](int fd, int& err) { err = write_csv_rows(fd, count, row, cancel); }, error);
}

bool write_csv(const std::string& path, const ExportArray& rows, std::string* error) {
    return write_csv(
        path, rows.size(), [&rows](std::size_t i) { return rows[i]; }, error);
}

bool write_text(const std::string& path, std::string_view text, std::string* error) {
    return write_replacing(
        path, [&](int fd, int& err) { err = write_bytes(fd, text); }, error);
}

void save(const ExportArray& rows, const std::string& name, Dialogs& dialogs,
          const std::string& title) {
    const std::optional<std::string> path =
        dialogs.save_file_name(title, name + ".csv", kCsvFilter);
    if (!path) return;
    std::string why;
    if (!write_csv(*path, rows, &why))
        dialogs.error(kSaveFailedTitle, "Could not save \"" + *path + "\": " + why);
}

}  // namespace kelvarin

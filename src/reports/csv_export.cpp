// CSV export: "%.18e" text, written to a temporary file and renamed over the target when whole.
#include "reports/csv_export.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/run/random.hpp"

namespace kelvarin {

std::string csv_text(const ExportArray& rows) {
    std::string out;
    out.reserve(rows.size() * 52);
    std::array<char, 128> line{};
    for (const auto& row : rows) {
        const int n = std::snprintf(line.data(), line.size(), "%.18e,%.18e\n", row[0], row[1]);
        out.append(line.data(), static_cast<std::size_t>(n));
    }
    return out;
}

namespace {

std::string reason(int err) {
    return std::strerror(err);
}

}  // namespace

bool write_csv(const std::string& path, const ExportArray& rows, std::string* error) {
    auto fail = [error](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    // The temporary file lives beside the target, so the final rename stays on one file
    // system and replaces the target in one step. A replaced file keeps its permissions; a new
    // one gets the usual ones (0666 less the umask).
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::string temp;
    int fd = -1;
    std::uint64_t salt = entropy_seed();
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path + ".tmp" + std::to_string(splitmix64(salt) % 1000000000u);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(reason(errno));
    if (replacing) ::fchmod(fd, existing.st_mode & 07777);

    const std::string text = csv_text(rows);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(reason(err));
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the target.
    int err = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return fail(reason(err));
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return fail(reason(err));
    }
    return true;
}

void save(const ExportArray& rows, const std::string& name, Dialogs& dialogs) {
    const std::optional<std::string> path = dialogs.save_file_name(name + ".csv");
    if (!path) return;
    std::string why;
    if (!write_csv(*path, rows, &why))
        dialogs.error(kSaveFailedTitle, "Could not save \"" + *path + "\": " + why);
}

}  // namespace kelvarin

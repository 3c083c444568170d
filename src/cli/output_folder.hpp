// The --out folder of a run: made ready before the models run, then given the run's files as one
// set, all of them or none.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/interrupts.hpp"
#include "reports/csv_export.hpp"

namespace kelvarin::cli {

/// One file of a set: its name in the folder ("Planar_….csv") and its rows, made as they are
/// written.
struct SetFile {
    std::string name;
    std::size_t rows = 0;
    RowSource row;       ///< the rows of a profile; empty for a file of text
    std::string text{};  ///< the whole text of a file without rows (a table)
};

/// The folder that a run writes its files into. Made ready before the models run, so that a
/// folder that cannot be used refuses the command line; the files are written later, all at once.
/// A folder that this object created and that holds nothing when it is destroyed is removed
/// again, so a run that wrote nothing (refused, interrupted, failed) leaves no folder behind.
/// Where the file system forbids removing an entry the run made (a folder made inside an
/// append-only folder), one line on standard error names it.
class OutputFolder {
  public:
    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    /// Makes `dir` usable: creates it and any missing parent folder (remembering which), and
    /// checks that entries can be created in it, without leaving one. Gives the error line, or
    /// nothing when the folder is ready. Until this object is destroyed, the folders it created
    /// are also removed when the program is ended abruptly (remove_on_abrupt_end).
    std::optional<std::string> prepare(const std::string& dir);

    /// Checks that new files of `bytes` in all fit the free space of the prepared folder's file
    /// system (the space an unprivileged user may fill). Gives the error line, or nothing when
    /// they fit, no folder was prepared or the free space cannot be read.
    std::optional<std::string> check_room(std::uintmax_t bytes) const;

    /// Writes `files` as one set, all or none. Each file is written whole (write_csv) into a new
    /// folder made with mkdtemp inside the target folder; once all are complete, the target
    /// folder is locked against other runs (flock, so two runs' sets never mix), each existing
    /// file of the same name is moved aside into the new folder and the new file moved into
    /// place (rename, which replaces a symbolic link and never follows it). A replaced regular
    /// file's permission bits (never set-id or sticky bits) pass to the new file. On any failure
    /// — a folder or a file that may not be written at a target name, a failed write, `cancel`
    /// becoming true — every move is undone, so each old file is back byte for byte, and nothing
    /// of the set remains. In an append-only folder (chattr +a), from which no entry can be
    /// removed, the files are written as unnamed files of the folder (O_TMPFILE) and named only
    /// once all are complete; an existing file of the same name cannot be replaced there and
    /// fails the set. Gives the paths written, in the order of `files`, or nothing with the
    /// reason in `error` (cancellation: empty `error`).
    std::optional<std::vector<std::string>> write_set(const std::vector<SetFile>& files,
                                                      const std::atomic<bool>& cancel,
                                                      std::string& error);

    /// Removes the folders that prepare created, deepest first, where they are empty; names on
    /// standard error each one that the file system keeps. Only the first call acts.
    void remove_created();

  private:
    /// write_set through a staging folder inside the target folder and renames.
    std::optional<std::vector<std::string>> write_staged(const std::vector<SetFile>& files,
                                                         const std::atomic<bool>& cancel,
                                                         std::string& error);
    /// write_set into an append-only folder: unnamed files, named once all are whole; falls
    /// back to write_staged where the file system makes no unnamed files.
    std::optional<std::vector<std::string>> write_unnamed(const std::vector<SetFile>& files,
                                                          const std::atomic<bool>& cancel,
                                                          std::string& error);

    std::string dir_;
    MadeFolders created_;
    bool append_only_ = false;
    bool removed_ = false;
    bool wrote_ = false;
};

}  // namespace kelvarin::cli

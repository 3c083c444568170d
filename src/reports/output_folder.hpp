// The folder a run writes its files into (the command line's --out, Python's save()): made ready
// before the models run, then given the run's files as one set, all of them or none.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/csv_export.hpp"

namespace kelvarin {

/// One file of a set: its name in the folder ("Planar_….csv") and its rows, made as they are
/// written.
struct SetFile {
    std::string name;
    std::size_t rows = 0;
    RowSource row;       ///< the rows of a profile; empty for a file of text
    std::string text{};  ///< the whole text of a file without rows (a table)
};

/// Folders that a run made for its files, to be removed again when it writes nothing.
struct MadeFolders {
    std::vector<std::string> paths;  ///< outermost first
    std::vector<std::string> shown;  ///< each path as an error line shows it (shown_text)
};

/// What the front end around an output folder does about its interrupts and the lines it shows.
/// Every member may be empty: nothing is shown, held or registered.
struct FolderHooks {
    /// Shows a line that names an entry the run made and the file system keeps ("cannot remove
    /// the folder 'x' that this run made: Operation not permitted").
    std::function<void(const std::string&)> say;
    /// hold(true) holds the front end's interrupts back, hold(false) lets them through again:
    /// around the making of folders and while a set goes into place, so that it goes in whole or
    /// is taken out again. Holds come in pairs and never nest.
    std::function<void(bool)> hold;
    /// True once an interrupt came, held or not.
    std::function<bool()> interrupted;
    /// Registers the folders made so far for removal should the program be ended abruptly
    /// (nullptr: none). The list stays unchanged while it is registered.
    std::function<void(const MadeFolders*)> on_abrupt_end;
};

/// The folder that a run writes its files into. Made ready before the models run, so that a
/// folder that cannot be used refuses the run; the files are written later, all at once. A
/// folder that this object created and that holds nothing when it is destroyed is removed again,
/// so a run that wrote nothing (refused, interrupted, failed) leaves no folder behind. Where the
/// file system forbids removing an entry the run made (a folder made inside an append-only
/// folder), one line through the hooks' `say` names it.
class OutputFolder {
  public:
    /// `option` names the folder in messages as the front end asks for it ("--out"); empty: "the
    /// folder".
    explicit OutputFolder(FolderHooks hooks = {}, std::string option = {})
        : hooks_(std::move(hooks)), option_(std::move(option)) {}
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    /// Makes `dir` usable: creates it and any missing parent folder (remembering which), and
    /// checks that entries can be created in it, without leaving one. Gives the error line, or
    /// nothing when the folder is ready. Until this object is destroyed, the folders it created
    /// are also registered for removal should the program be ended abruptly (on_abrupt_end).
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

    /// Removes the folders that prepare created, deepest first, where they are empty; names
    /// through `say` each one that the file system keeps. Only the first call acts.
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

    /// A line on an entry the file system keeps, through the hooks.
    void say_kept(const std::string& what, const std::string& path, int err) const;
    /// Holds interrupts back while it lives; the hooks' hold and interrupted.
    class Held;

    FolderHooks hooks_;
    std::string option_;
    std::string dir_;
    MadeFolders created_;
    bool append_only_ = false;
    bool removed_ = false;
    bool wrote_ = false;
};

}  // namespace kelvarin

// A Dialogs test double: records every modal call in order and answers file dialogs from queues.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "inventory/dialogs.hpp"

namespace kelvarin {

/// Records each dialog the code under test would show; nothing ever waits.
class RecordingDialogs : public Dialogs {
  public:
    /// One recorded call.
    struct Call {
        enum class Kind { error, save_file_name, open_file_name } kind;
        std::string title;    ///< title of the error box or of the save or open dialog
        std::string message;  ///< error message, save dialog's offered name, open dialog's filters
        std::string filters;  ///< the save dialog's filters
        bool operator==(const Call&) const = default;
    };

    void error(const std::string& title, const std::string& message) override {
        calls.push_back({Call::Kind::error, title, message, {}});
    }

    /// Answers from `save_answers`, front first; an empty queue answers "cancelled".
    std::optional<std::string> save_file_name(const std::string& title,
                                              const std::string& initial_name,
                                              const std::string& filters) override {
        calls.push_back({Call::Kind::save_file_name, title, initial_name, filters});
        if (save_answers.empty()) return std::nullopt;
        auto answer = save_answers.front();
        save_answers.pop_front();
        return answer;
    }

    /// Answers from `open_answers`, front first; an empty queue answers "cancelled".
    std::optional<std::string> open_file_name(const std::string& title,
                                              const std::string& filters) override {
        calls.push_back({Call::Kind::open_file_name, title, filters, {}});
        if (open_answers.empty()) return std::nullopt;
        auto answer = open_answers.front();
        open_answers.pop_front();
        return answer;
    }

    /// Records the file taken after an open dialog.
    void opened(const std::string& path) override { opened_paths.push_back(path); }

    /// The messages of the error boxes shown, in order.
    std::vector<std::string> error_messages() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.kind == Call::Kind::error) out.push_back(c.message);
        return out;
    }

    /// The names offered by the save dialogs shown, in order.
    std::vector<std::string> offered_names() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.kind == Call::Kind::save_file_name) out.push_back(c.message);
        return out;
    }

    /// The titles of the save dialogs shown, in order.
    std::vector<std::string> save_titles() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.kind == Call::Kind::save_file_name) out.push_back(c.title);
        return out;
    }

    /// The filters of the save dialogs shown, in order.
    std::vector<std::string> save_filters() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.kind == Call::Kind::save_file_name) out.push_back(c.filters);
        return out;
    }

    std::vector<Call> calls;                              ///< every call, in order
    std::vector<std::string> opened_paths;                ///< the files taken after an open dialog
    std::deque<std::optional<std::string>> save_answers;  ///< answers of the save dialogs
    std::deque<std::optional<std::string>> open_answers;  ///< answers of the open dialogs
};

}  // namespace kelvarin

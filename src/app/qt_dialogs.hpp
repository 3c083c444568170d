// The modal dialogs of the desktop: Qt message boxes and the save and open file dialogs.
#pragma once

#include "inventory/dialogs.hpp"

namespace kelvarin {

/// Dialogs shown with Qt: a modal error box over the active window and the native save and
/// open file dialogs. Tests use a recorder instead; nothing here may run in an offscreen test.
class QtDialogs final : public Dialogs {
  public:
    void error(const std::string& title, const std::string& message) override;
    std::optional<std::string> save_file_name(const std::string& initial_name) override;
    std::optional<std::string> open_file_name(const std::string& title,
                                              const std::string& filters) override;
};

}  // namespace kelvarin

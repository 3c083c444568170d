// Test fixture of the desktop windows: the program-wide objects with a recording Dialogs and a
// captured console, and a start window to open input windows from.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <sstream>

#include "app/app_context.hpp"
#include "app/planar_input_window.hpp"
#include "app/spherical_input_window.hpp"
#include "app/start_window.hpp"
#include "recording_dialogs.hpp"

namespace kelvarin {

class AppFixture : public ::testing::Test {
  protected:
    /// Runs the deletions that closing a window queues.
    static void flush_deletions() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Fills `window`'s entry controls as a user would.
    static void choose_entry(InputWindow* window, const char* isotope, const char* unit,
                             int activity) {
        ASSERT_TRUE(window->isotope_menu()->choose(isotope));
        ASSERT_TRUE(window->unit_menu()->choose(unit));
        window->activity_slider()->set_value(activity);
    }

    Pictures pictures;  // empty pictures: the windows do not depend on their content
    RecordingDialogs dialogs;
    std::ostringstream console;
    AppContext context{pictures, dialogs, console};
    std::unique_ptr<StartWindow> start = std::make_unique<StartWindow>(context);
};

}  // namespace kelvarin

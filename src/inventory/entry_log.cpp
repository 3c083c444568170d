// The entries of an input window and Log.
#include "inventory/entry_log.hpp"

#include <ostream>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

/// The messages of a refused Log; each kind of window words them with its own blanks.
struct LogMessages {
    const char* isotope;
    const char* unit;
    const char* energy;
    const char* activity;
};

constexpr LogMessages kPlanarMessages = {
    "  Error:  Please select an option for Isotope",
    "  Error:  Please select an option for Unit",
    "  Error:    Please select an Energy > 0    \n (Correct and press 'log' to overwrite)",
    "  Error:    Please select an Activity > 0 \n    (Correct and press 'log' to overwrite)",
};

constexpr LogMessages kSphericalMessages = {
    "  Error: Please select an option for Isotope",
    "   Error: Please select an option for Unit",
    "  Error:       Please select an Energy > 0 \n    (Correct and press 'log' to overwrite)",
    "  Error:      Please select an Activity > 0 \n    (Correct and press 'log' to overwrite)",
};

const LogMessages& messages_of(WindowKind kind) {
    return kind == WindowKind::planar ? kPlanarMessages : kSphericalMessages;
}

}  // namespace

std::string InputControls::radius_text() const {
    return std::string(kRadiusPrompt);
}

std::string log_line(WindowKind kind, std::string_view isotope_text, int count, double energy_MeV,
                     int activity, std::string_view unit_text) {
    const bool planar = kind == WindowKind::planar;
    std::string line;
    if (isotope_text == kAvgEOption) {
        line += planar ? "    Avg E   =    " : "               Avg E   =    ";
        line += plain_number(energy_MeV);
        line += " MeV";
        line += planar ? "          Activity      " : "                Activity      ";
    } else {
        line += planar ? "      Isotope    " : "               Isotope    ";
        line += plain_number(count);
        line += "  =    ";
        line += isotope_text;
        line += planar ? "          Activity    " : "                Activity      ";
    }
    line += plain_number(count);
    line += "   =   ";
    line += plain_number(activity);
    line += " ";
    line += unit_text;
    line += " \n";
    return line;
}

std::string printed_array(const std::array<double, kInventorySlots>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += plain_number(values[i]);
    }
    out += "]";
    return out;
}

void EntryLog::show_values(int energy_slider, Dialogs& dialogs, std::ostream& console) {
    InputControls* c = controls_;
    const WindowKind kind = kind_;
    const LogMessages& messages = messages_of(kind);

    // Each branch falls through to the console entries, which every Log writes.
    [&] {
        if (inventory_.Iso_num >= kInventorySlots) {
            dialogs.error(kInvalidInputTitle, kLogFullMessage);
            return;
        }
        const std::string isotope = c->isotope_text();
        const std::optional<double> energy = isotope_energy(isotope, energy_slider);
        if (!energy) {
            dialogs.error(kInvalidInputTitle, messages.isotope);
            return;
        }
        const std::string unit = c->unit_text();
        const int value = c->activity_value();
        const std::optional<double> activity = activity_of(value, unit);
        if (!activity) {
            dialogs.error(kInvalidInputTitle, messages.unit);
            return;
        }

        // The line is written before the value checks, so a refused entry keeps its line and
        // the next Log shows the same entry number.
        const int count = inventory_.Iso_num + 1;
        c->append_log(log_line(kind, isotope, count, *energy, value, unit));

        bool refused = false;
        if (isotope == kAvgEOption && energy_slider == 0) {
            dialogs.error(kInvalidInputTitle, messages.energy);
            refused = true;
        }
        if (value == 0) {
            dialogs.error(kInvalidInputTitle, messages.activity);
            refused = true;
        }
        if (refused) return;

        const auto slot = static_cast<std::size_t>(inventory_.Iso_num);
        inventory_.data_collector[slot] = *energy;
        inventory_.activity_collector[slot] = *activity;
        inventory_.Iso_num = count;
    }();

    console << "Energies =  " << printed_array(inventory_.data_collector) << '\n';
    console << "Activities =  " << printed_array(inventory_.activity_collector) << '\n';
}

}  // namespace kelvarin

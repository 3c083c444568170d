// The entries of an input window and Log.
#include "inventory/entry_log.hpp"

#include <cassert>
#include <cmath>
#include <cstdint>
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
                     double activity, std::string_view unit_text) {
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
    // A slider's whole number shows as it always did; a typed value as the number it is.
    const bool whole = activity == std::floor(activity) && std::abs(activity) < 1e15;
    line += whole ? plain_number(static_cast<std::int64_t>(activity)) : plain_number(activity);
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
        const double value = c->activity_value();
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
        // Typed text that is no number, and an activity too large to hold, are no activity
        // above 0 either.
        if (!(value > 0) || !std::isfinite(*activity)) {
            dialogs.error(kInvalidInputTitle, messages.activity);
            refused = true;
        }
        if (refused) return;

        const auto slot = static_cast<std::size_t>(inventory_.Iso_num);
        inventory_.data_collector[slot] = *energy;
        inventory_.activity_collector[slot] = *activity;
        inventory_.Iso_num = count;
        entries_.push_back({isotope, *energy, value, unit, log_line(kind, isotope, count, *energy,
                                                                    value, unit)});
    }();

    console << "Energies =  " << printed_array(inventory_.data_collector) << '\n';
    console << "Activities =  " << printed_array(inventory_.activity_collector) << '\n';
}

bool EntryLog::remove_last() {
    if (entries_.empty()) return false;
    entries_.pop_back();
    const auto slot = static_cast<std::size_t>(--inventory_.Iso_num);
    inventory_.data_collector[slot] = 0.0;
    inventory_.activity_collector[slot] = 0.0;
    rewrite_log();
    return true;
}

void EntryLog::clear() {
    entries_.clear();
    inventory_ = Inventory{};
    rewrite_log();
}

void EntryLog::replace(const std::vector<LoggedEntry>& entries) {
    assert(entries.size() <= static_cast<std::size_t>(kInventorySlots));
    entries_.clear();
    inventory_ = Inventory{};
    for (const LoggedEntry& e : entries) {
        const int count = inventory_.Iso_num + 1;
        const auto slot = static_cast<std::size_t>(inventory_.Iso_num);
        inventory_.data_collector[slot] = e.E_MeV;
        inventory_.activity_collector[slot] = *activity_of(e.value, e.unit_text);
        inventory_.Iso_num = count;
        entries_.push_back(e);
        entries_.back().line = log_line(kind_, e.isotope_text, count, e.E_MeV, e.value, e.unit_text);
    }
    rewrite_log();
}

void EntryLog::rewrite_log() {
    std::string text;
    for (const LoggedEntry& e : entries_) text += e.line;
    controls_->set_log(text);
}

std::optional<std::string> entry_refusal(WindowKind kind, std::string_view isotope_text,
                                         double E_MeV, double value, std::string_view unit_text) {
    const LogMessages& messages = messages_of(kind);
    if (isotope_text != kAvgEOption && !isotope_energy(isotope_text, 0)) return messages.isotope;
    const std::optional<double> activity = activity_of(value, unit_text);
    if (!activity) return messages.unit;
    if (isotope_text == kAvgEOption && !(E_MeV > 0 && E_MeV <= 10.0)) return messages.energy;
    if (!(value > 0) || !std::isfinite(*activity)) return messages.activity;
    return std::nullopt;
}

}  // namespace kelvarin

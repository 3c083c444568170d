// The entries of an input window and Log.
#include "inventory/entry_log.hpp"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

/// The messages of a refused Log; each kind of window words them with its own blanks.
struct LogMessages {
    // One message for each of the four reasons that a window words its own way; log_message words
    // every other reason from the refusal itself.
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

// Any kind other than planar gets the spherical texts.
const LogMessages& messages_of(WindowKind kind) {
    return kind == WindowKind::planar ? kPlanarMessages : kSphericalMessages;
}

}  // namespace

// `count` is the entry's 1-based number; nuclide lines show it twice and Avg E lines once, with
// padding that differs between the two window kinds.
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

// Prints all kInventorySlots values, the unused zero slots included.
std::string printed_array(const std::array<double, kInventorySlots>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += plain_number(values[i]);
    }
    out += "]";
    return out;
}

Entry logged_entry(std::string_view isotope_text, int energy_slider, double value,
                   std::string_view unit_text) {
    Entry entry;
    entry.isotope_text = std::string(isotope_text);
    // A nuclide that the catalogue does not know gets energy 0; check_entry then refuses it.
    entry.E_MeV = isotope_energy(isotope_text, energy_slider).value_or(0.0);
    entry.value = value;
    entry.unit_text = std::string(unit_text);
    return entry;
}

std::string log_message(WindowKind kind, const Refusal& refusal) {
    const LogMessages& messages = messages_of(kind);
    switch (refusal.reason) {
        case Refusal::Reason::unknown_nuclide:
            return messages.isotope;
        case Refusal::Reason::unknown_unit:
            return messages.unit;
        case Refusal::Reason::energy_out_of_range:
            return messages.energy;
        case Refusal::Reason::activity_not_positive:
            return messages.activity;
        default:
            return "  Error: " + refusal.message;
    }
}

// One Entry for each logged item, in log order.
std::vector<Entry> entries_of(const std::vector<LoggedEntry>& logged) {
    return {logged.begin(), logged.end()};
}

std::string log_console_lines(const Inventory& inventory) {
    return "Energies =  " + printed_array(inventory.data_collector) + "\nActivities =  " +
           printed_array(inventory.activity_collector) + "\n";
}

std::string EntryLog::text() const {
    std::string text;
    for (const LoggedEntry& e : entries_) text += e.line;
    return text;
}

std::vector<std::string> EntryLog::log(const Entry& entry) {
    // A full log returns only kLogFullMessage and runs no checks; otherwise the entry is added
    // exactly when no refusal comes back.
    if (inventory_.Iso_num >= kInventorySlots) return {kLogFullMessage};
    std::vector<std::string> messages;
    for (const Refusal& refusal :
         check_entry(entry, "entry " + std::to_string(inventory_.Iso_num + 1)))
        messages.push_back(log_message(kind_, refusal));
    if (messages.empty()) add(entry);
    return messages;
}

void EntryLog::add(const Entry& entry) {
    // add requires a checked entry (entry_activity is dereferenced) and a free slot; the slot is
    // the old Iso_num, so the third entry fills slot 2 and sets Iso_num to 3.
    const int count = inventory_.Iso_num + 1;
    const auto slot = static_cast<std::size_t>(inventory_.Iso_num);
    inventory_.data_collector[slot] = entry.E_MeV;
    inventory_.activity_collector[slot] = *entry_activity(entry);
    inventory_.Iso_num = count;
    // The log line keeps the value and unit as typed, while the collector holds Bq/g.
    entries_.push_back({entry, log_line(kind_, entry.isotope_text, count, entry.E_MeV,
                                        entry.value, entry.unit_text)});
}

bool EntryLog::remove_last() {
    if (entries_.empty()) return false;
    entries_.pop_back();
    // The freed slot is zeroed so that the printed arrays show 0 there again.
    const auto slot = static_cast<std::size_t>(--inventory_.Iso_num);
    inventory_.data_collector[slot] = 0.0;
    inventory_.activity_collector[slot] = 0.0;
    return true;
}

void EntryLog::clear() {
    entries_.clear();
    inventory_ = Inventory{};
}

// These entries skip check_entry, so each must already have passed it; the size limit is checked
// only by the assert.
void EntryLog::replace(const std::vector<Entry>& entries) {
    assert(entries.size() <= static_cast<std::size_t>(kInventorySlots));
    clear();
    for (const Entry& e : entries) add(e);
}

}  // namespace kelvarin

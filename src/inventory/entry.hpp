// An alpha emitter as every front end gives it (a nuclide of the catalogue or a mean decay
// energy, with its activity), the refusals of what the program cannot take, and the one set of
// checks that every entry passes, wherever it comes from.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvarin {

/// Largest number of entries one study (one input window's log) holds.
inline constexpr int kInventorySlots = 100;

/// Lowest mean decay energy of an entry given by its energy, MeV (one step of the energy slider).
inline constexpr double kMinEntryEnergy_MeV = 0.01;
/// Highest mean decay energy of an entry given by its energy, MeV (the end of the slider and of
/// the reference model's tables).
inline constexpr double kMaxEntryEnergy_MeV = 10.0;

/// Lowest specific activity of an entry, Bq/g. Far below any measurable activity, and far enough
/// above the subnormal doubles that the mean energy, the profiles and the squares of their
/// standard errors keep their full precision.
inline constexpr double kMinActivity_Bq_per_g = 1e-30;
/// Highest specific activity of an entry, Bq/g: above any nuclide of the catalogue in pure form
/// (Po-212, the shortest-lived, has about 7·10^27), and low enough that the sum of 100 entries,
/// the profiles and the squares of their standard errors stay finite.
inline constexpr double kMaxActivity_Bq_per_g = 1e30;

/// One alpha emitter as it was given: the isotope menu text of a nuclide (" Am-241  ") or
/// " Avg E " for an entry given by its mean energy, that energy, and the activity in its unit.
struct Entry {
    std::string isotope_text;  ///< an ELEMENT_OPTIONS text, blanks included
    double E_MeV = 0.0;        ///< mean alpha energy, MeV (the catalogue's for a nuclide)
    double value = 0.0;        ///< activity as given, in `unit_text`
    std::string unit_text;     ///< a PREFIX_OPTIONS text ("MBqg⁻¹")

    bool operator==(const Entry&) const = default;
};

/// The entry's name as files and the command line write it: "Am-241", or "E=5.2" for an entry
/// given by its mean energy.
std::string entry_name(const Entry& entry);

/// The entry's specific activity in Bq/g; nothing when its unit is none of PREFIX_OPTIONS.
std::optional<double> entry_activity(const Entry& entry);

/// What the program cannot take, and why: a field, its value as given, and the reason.
struct Refusal {
    /// The reasons, which every front end words its own way where it must (the desktop's boxes
    /// keep their texts) and otherwise shows as `message`.
    enum class Reason {
        unknown_nuclide,        ///< the catalogue has no such nuclide (or none was chosen)
        unknown_unit,           ///< no activity unit of the catalogue (or none was chosen)
        energy_out_of_range,    ///< a mean energy outside 0.01 to 10 MeV
        activity_not_positive,  ///< an activity that is no number above 0
        activity_too_small,     ///< below kMinActivity_Bq_per_g
        activity_too_large,     ///< above kMaxActivity_Bq_per_g
        no_entries,             ///< a study without entries
        too_many_entries,       ///< more than kInventorySlots entries
        decays_out_of_range,    ///< decays per model run outside 1 to 10^12
        width_out_of_range,     ///< a crack width outside 1 to 10^6 μm
        radius_out_of_range,    ///< a particle radius outside 1 to 10^9 μm
        unknown_dose_unit,      ///< a dose-rate unit other than Gy/s and Gy/h
        method_not_available,   ///< a method the model does not have (fitted and exact)
    };
    Reason reason;
    std::string field;    ///< what was refused: "entry 3", "decays", "width", "radius", "unit"
    std::string value;    ///< the value refused, as text ("1e+39 Bq/g")
    std::string message;  ///< why, in words that need no field ("activity 1e+39 Bq/g is above
                          ///< 1e+30 Bq/g")
};

/// "field: message", as a file or the command line shows a refusal.
std::string refusal_text(const Refusal& refusal);

/// The checks of one entry, in order: a known nuclide (else only that refusal), a known unit
/// (else only that refusal), then both the mean energy of an " Avg E " entry (0.01 to 10 MeV)
/// and the activity (a number above 0 whose activity lies from kMinActivity_Bq_per_g to
/// kMaxActivity_Bq_per_g). Empty when the entry is good. `field` names it ("entry 3").
std::vector<Refusal> check_entry(const Entry& entry, const std::string& field);

}  // namespace kelvarin

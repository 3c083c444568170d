// Numbers typed into an input window's fields (activity, decays, seed), read the same in every
// locale, and the messages of the ones refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarin {

/// The number typed into an activity field: decimal or exponent notation with a point ("2.5",
/// "1e3", "1500", "+4", "-3"), blanks around it allowed, read the same whatever the locale; nothing
/// for text that is no finite number ("", "abc", "2,5", "inf", "1e999"). Whether the number is
/// an activity above 0 is Log's check.
std::optional<double> typed_activity(std::string_view text);

/// The thousands of decays typed into a decay field: a whole number of decimal digits from 1 to
/// kMaxDecayThousands, blanks around it allowed; nothing for anything else ("0", "1.5", "1e3").
std::optional<std::int64_t> typed_decays(std::string_view text);

/// The mean energy typed into an energy field, in the energy slider's steps of 0.01 MeV: a number
/// of MeV with at most two decimals, from 0 to `max_steps` / 100, read as typed_activity reads
/// ("5.48" gives 548, "5" gives 500); nothing for anything else ("5.485", "-1", "5,48").
std::optional<int> typed_energy_steps(std::string_view text, int max_steps);

/// The whole micrometres typed into a crack-width or radius field: decimal digits from 0 to
/// `max_um`, blanks around them allowed; nothing for anything else ("12.5", "-3", "1e2").
std::optional<int> typed_micrometres(std::string_view text, int max_um);

/// Message of a Log of an entry given by its mean energy refused because the energy field holds
/// text it does not take (an energy slider of `max_steps` steps of 0.01 MeV).
std::string energy_text_message(int max_steps);

/// A seed field read: `valid` unless its text is neither blank nor a whole number from 0 to
/// 2^64 − 1; `seed` holds that number, nothing for a blank field (a fresh seed per Solve).
struct TypedSeed {
    bool valid = true;
    std::optional<std::uint64_t> seed;
};

/// The seed typed into a seed field (decimal digits, blanks around them allowed).
TypedSeed typed_seed(std::string_view text);

/// Message of a Log refused because the activity field holds `text`, which is no number.
std::string activity_text_message(std::string_view text);

/// Message of a Solve refused because the seed field holds no whole number from 0 to 2^64 − 1.
inline constexpr const char* kSeedMessage =
    "  Error: Please leave the seed empty for a fresh seed, or give a whole number from 0 to "
    "18446744073709551615";

}  // namespace kelvarin

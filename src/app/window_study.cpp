// An input window's controls read into a study, with the window's texts for its refusals.
#include "app/window_study.hpp"

#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

constexpr const char* kPlanarNotLogged =
    "Error:  Make sure you 'log' a valid an input before running";
constexpr const char* kSphericalNotLogged =
    " Error: Make sure you 'log' a valid an input before running";
constexpr const char* kRadiusMessage = "   Error: Please select a Radius > 0 ";
constexpr const char* kCrackWidthMessage = "  Error: Please select a Crack width > 0";
constexpr const char* kNoEnergyMessage = "  Error: Average Energy = 0, please correct this";

}  // namespace

// This is the default for windows without a radius menu. window_study reads it only for spherical
// windows.
std::string InputControls::radius_text() const {
    return std::string(kRadiusPrompt);
}

Entry log_entry(const InputControls& controls) {
    return logged_entry(controls.isotope_text(), controls.energy_value(),
                        controls.activity_value(), controls.unit_text());
}

// The checks run in a fixed order and the first one that fails gives the message. For example, a
// spherical window with its radius slider at 0 and no entries shows the radius message, not the
// energy one.
WindowStudy window_study(WindowKind kind, const InputControls& c,
                         const std::vector<LoggedEntry>& entries) {
    const bool planar = kind == WindowKind::planar;
    const auto refuse = [](std::string message) { return WindowStudy{std::nullopt, std::move(message)}; };
    // A spherical window's slider must not stand at 0 even when the radius menu names a radius.
    if (!planar && c.geometry_value() == 0) return refuse(kRadiusMessage);
    if (c.isotope_text() == kIsotopePrompt || c.unit_text() == kUnitPrompt)
        return refuse(planar ? kPlanarNotLogged : kSphericalNotLogged);
    if (entries.empty()) return refuse(kNoEnergyMessage);
    const std::int64_t thousands = c.decay_value();
    // decay_value answers 0 for a field holding no whole number, so such text falls into the lower
    // bound here.
    if (thousands < 1 || thousands > kMaxDecayThousands) return refuse(kDecaysMessage);

    Study study;
    study.entries = entries_of(entries);
    // The multiplication is done in std::int64_t. For example, 100 thousands gives 100000 decays.
    study.decays = thousands * 1000;
    study.unit = c.dose_unit_text();
    // Model text that model_choice does not recognise, including an empty one, falls back to a
    // default-constructed ModelChoice.
    const ModelChoice choice = model_choice(c.model_text()).value_or(ModelChoice{});
    study.model = choice.model;
    // Only the reference model takes a method; other models leave the study's method at its
    // default.
    if (choice.model == Model::reference) study.method = choice.method;
    // The width check applies only with the crack box ticked. An unticked planar window ignores
    // the geometry slider altogether.
    if (planar && c.crack_value() == 1) {
        if (c.geometry_value() <= 0) return refuse(kCrackWidthMessage);
        study.geometry = CrackGeometry{c.geometry_value()};
    } else if (planar) {
        study.geometry = PlanarGeometry{};
    } else {
        study.geometry = SphereGeometry{particle_radius(c.radius_text(), c.geometry_value())};
    }
    const std::vector<Refusal> refusals = validate(study);
    // Only the first of the core's refusals is shown, with the same "  Error: " lead as the
    // window's own messages.
    if (!refusals.empty()) return refuse("  Error: " + refusal_text(refusals.front()));
    return {std::move(study), {}};
}

}  // namespace kelvarin

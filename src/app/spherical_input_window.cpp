// Spherical input window.
#include "app/spherical_input_window.hpp"

#include <QFrame>

#include <ostream>

#include "app/reports/spherical_report_window.hpp"
#include "app/widgets/place_layout.hpp"
#include "app/widgets/screen_fit.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {

SphericalInputWindow::SphericalInputWindow(AppContext& context, QWidget* master)
    : InputWindow(context, master, WindowKind::spherical, kSphericalWindowSize,
                  kSphericalMinimumSize) {
    // Layout table; Place is {relx, rely, relwidth, relheight, width px, height px}, and each
    // element lies above those created before it.
    // clang-format off
    place(new ScaledPicture(context.pictures.background_image2), this, {0.5, 0, 1, 1, {}, {}});

    auto* lower_frame = place(white_frame(1), this, {0.5, 0.22, 0.65, 0.88, {}, {}});
    log_area_ = place(new LogTextArea(60, 3), lower_frame, {0.52, 0.21, 0.8, 0.09, {}, {}});
    auto* size_picture = place(new Caption(QString()), this, {0.5, 0.485, {}, {}, 500, 160});
    isotope_menu_ = place(new OptionMenu(ELEMENT_OPTIONS, kIsotopePrompt), lower_frame, {0.1, 0.025, {}, {}, 100, {}});
    decay_slider_ = place(new LabelledSlider(1, 100, 99, 1), lower_frame, {0.5, 0.75, 0.7, {}, {}, {}});
    place(new Caption("Move the slider below to choose how many decays to simulate \n (1=1000 decays)"), lower_frame, {0.5, 0.7, 1, {}, {}, {}});
    place(new Caption(QString::fromUtf8("Move the slider below to the desired particle Radius (μm)")), lower_frame, {0.5, 0.515, 1, {}, {}, {}});
    geometry_slider_ = place(new LabelledSlider(0, 50, 10, 1), lower_frame, {0.5, 0.55, 1, {}, {}, {}});
    radius_menu_ = place(new OptionMenu(R_OPTIONS, kRadiusPrompt), lower_frame, {0.65, 0.65, {}, {}, 100, {}});
    unit_menu_ = place(new OptionMenu(PREFIX_OPTIONS, kUnitPrompt), lower_frame, {0.9, 0.025, {}, {}, 100, {}});
    activity_slider_ = place(new LabelledSlider(0, 1000, 200, 500), lower_frame, {0.5, 0, 0.6, {}, {}, {}});
    place(new Caption("Enter Isotope and Activity then press 'log' to save entry:"), this, {0.5, 0.17, {}, {}, 400, {}});
    place(new Caption(kEnergyCaption), lower_frame, {0.25, 0.09, 1, {}, {}, {}});
    energy_slider_ = place(new LabelledSlider(0, 1000, 500, 1), lower_frame, {0.68, 0.08, 0.36, {}, {}, {}});
    place(new Caption("Unit:"), lower_frame, {0.25, 0.65, {}, {}, 100, {}});
    dose_unit_menu_ = place(new OptionMenu(UNIT_OPTIONS, kInitialDoseUnit), lower_frame, {0.35, 0.65, {}, {}, 100, {}});
    log_button_ = place(white_button("Log"), lower_frame, {0.5, 0.16, {}, {}, {}, {}});
    solve_button_ = place(white_button("Solve"), lower_frame, {0.5, 0.81, {}, {}, {}, {}});
    place(new Caption("Model:"), lower_frame, {0.66, 0.81, {}, {}, 60, {}});
    model_menu_ = place(new_model_menu(), lower_frame, {0.84, 0.81, {}, {}, 190, {}});

    // The everyday parts fill free room of the rows above without moving anything but the energy
    // slider's right end: the typed activity, the entries' buttons and the Entries menu beside
    // Log, the typed energy at the energy slider's end, the typed radius beside the radius menu,
    // the typed decays at the decay slider's end, the seed beside Solve.
    make_everyday_parts();
    place(new Caption(kActivityFieldCaption), lower_frame, {0.232, 0.16, {}, {}, 76, {}});
    place(activity_field_, lower_frame, {0.36, 0.16, {}, {}, 94, {}});
    place(remove_last_button_, lower_frame, {0.631, 0.16, {}, {}, 90, {}});
    place(clear_button_, lower_frame, {0.7436, 0.16, {}, {}, 56, {}});
    place(entries_button_, lower_frame, {0.856, 0.16, {}, {}, 90, {}});
    place(energy_field_, lower_frame, {0.935, 0.085, {}, {}, 70, {}});
    place(geometry_field_, lower_frame, {0.85, 0.645, {}, {}, 70, {}});
    place(decay_field_, lower_frame, {0.9217, 0.7715, {}, {}, 90, {}});
    place(new Caption(kSeedFieldCaption), lower_frame, {0.12, 0.81, {}, {}, 50, {}});
    place(seed_field_, lower_frame, {0.3105, 0.81, {}, {}, 168, {}});
    // clang-format on

    size_picture->setPixmap(context.pictures.size_image);

}

void SphericalInputWindow::open_report(const Study& study) {
    // The spherical Solve's console lines before its models run: the radius the menu names (when
    // it names one), the radius and the decays, then the activity unit menu's text.
    std::ostream& console = context_.console;
    const std::int64_t R = std::get<SphereGeometry>(study.geometry).radius_um;
    if (menu_radius(radius_text())) console << R << '\n';
    console << R << '\n' << study.decays << '\n' << unit_text() << '\n';
    spherical_results_window(study, context_.dialogs, master_, console);
}

std::string SphericalInputWindow::check_own_settings(const Session& session) const {
    if (session.radius_menu.empty() ||
        radius_menu_->options().contains(QString::fromStdString(session.radius_menu)))
        return {};
    return "its \"radius_menu\" \"" + session.radius_menu + "\" is none of the radius menu's";
}

void SphericalInputWindow::take_own_settings(const Session& session) {
    // An empty menu text stands for the prompt, under which the slider decides the radius.
    if (session.radius_menu.empty()) {
        radius_menu_->setText(QString::fromUtf8(kRadiusPrompt.data(), kRadiusPrompt.size()));
    } else {
        radius_menu_->choose(session.radius_menu);
    }
}

}  // namespace kelvarin

// Planar input window.
#include "app/planar_input_window.hpp"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

#include "app/reports/planar_report_window.hpp"
#include "app/widgets/place_layout.hpp"
#include "app/widgets/screen_fit.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {

PlanarInputWindow::PlanarInputWindow(AppContext& context, QWidget* master)
    : InputWindow(context, master, WindowKind::planar, kPlanarWindowSize, kPlanarMinimumSize) {
    // Layout table; Place is {relx, rely, relwidth, relheight, width px, height px}, and each
    // element lies above those created before it.
    // clang-format off
    place(new ScaledPicture(context.pictures.background_image1), this, {0.5, 0, 1, 1, {}, {}});

    auto* lower_frame = place(white_frame(1), this, {0.5, 0.22, 0.65, 0.72, {}, {}});
    // The log's frame ends where the crack panel begins (0.57), so that the panel, which lies
    // above it, never covers the log's last line and scroll arrow on a short screen.
    auto* log_frame = place(white_frame(0), this, {0.52, 0.45, 0.6, 0.12, {}, {}});

    // The log text area is packed into its frame's top-left corner at 50 × 5 characters, and
    // gets no more than the frame has room for.
    log_area_ = new LogTextArea(50, 5);
    auto* corner = new QVBoxLayout(log_frame);
    corner->setContentsMargins(0, 0, 0, 0);
    corner->addWidget(log_area_, 0, Qt::AlignTop | Qt::AlignLeft);

    isotope_menu_ = place(new OptionMenu(ELEMENT_OPTIONS, kIsotopePrompt), lower_frame, {0.1, 0.08, {}, {}, 100, {}});
    decay_slider_ = place(new LabelledSlider(1, 100, 99, 1), lower_frame, {0.5, 0.78, 0.7, {}, {}, {}});
    place(new Caption("Move the Slider below to choose how many decays to simulate \n (1=1000 decays)"), lower_frame, {0.5, 0.7, 1, {}, {}, {}});
    auto* entry_frame = place(white_frame(0), this, {0.5, 0.57, 0.7, 0.12, {}, {}});
    place(new Caption(kEnergyCaption), lower_frame, {0.25, 0.17, 1, {}, {}, {}});
    energy_slider_ = place(new LabelledSlider(0, 1000, 500, 1), lower_frame, {0.69, 0.15, 0.28, {}, {}, {}});
    place(new Caption(QString::fromUtf8("Crack width (μm): ")), entry_frame, {0.32, 0.18, {}, {}, 150, {}});
    crack_box_ = place(new QCheckBox, entry_frame, {0.15, 0.18, {}, {}, 20, {}});
    geometry_slider_ = place(new LabelledSlider(0, 100, 20, 1), entry_frame, {0.7, 0.02, 0.5, {}, {}, {}});
    unit_menu_ = place(new OptionMenu(PREFIX_OPTIONS, kUnitPrompt), lower_frame, {0.9, 0.08, {}, {}, 100, {}});
    activity_slider_ = place(new LabelledSlider(0, 1000, 200, 500), lower_frame, {0.5, 0.05, 0.6, {}, {}, {}});
    place(new Caption("Enter Isotope, Activity and Unit then press 'Log' to save entry:"), lower_frame, {0.5, 0, {}, {}, 600, {}});
    place(new Caption("Unit:"), entry_frame, {0.4, 0.7, {}, {}, 100, {}});
    dose_unit_menu_ = place(new OptionMenu(UNIT_OPTIONS, kInitialDoseUnit), entry_frame, {0.6, 0.7, {}, {}, 100, {}});
    log_button_ = place(white_button("Log"), lower_frame, {0.5, 0.26, {}, {}, {}, {}});
    solve_button_ = place(white_button("Solve"), lower_frame, {0.5, 0.88, {}, {}, {}, {}});
    place(new Caption("Model:"), lower_frame, {0.36, 0.95, {}, {}, 70, {}});
    model_menu_ = place(new_model_menu(), lower_frame, {0.6, 0.95, {}, {}, 190, {}});

    // The everyday parts fill free room of the rows above without moving anything but the energy
    // slider's right end: the typed activity and the entries' buttons beside Log, the typed
    // energy at the energy slider's end, the typed crack width under its slider's, the typed
    // decays at the decay slider's end, the seed and the Entries menu beside Solve.
    make_everyday_parts();
    place(new Caption(kActivityFieldCaption), lower_frame, {0.155, 0.26, {}, {}, 76, {}});
    place(activity_field_, lower_frame, {0.32, 0.26, {}, {}, 96, {}});
    place(remove_last_button_, lower_frame, {0.676, 0.26, {}, {}, 90, {}});
    place(clear_button_, lower_frame, {0.83, 0.26, {}, {}, 56, {}});
    place(energy_field_, lower_frame, {0.915, 0.16, {}, {}, 66, {}});
    place(geometry_field_, entry_frame, {0.85, 0.66, {}, {}, 70, {}});
    place(decay_field_, lower_frame, {0.92, 0.806, {}, {}, 74, {}});
    place(new Caption(kSeedFieldCaption), lower_frame, {0.05, 0.88, {}, {}, 50, {}});
    place(seed_field_, lower_frame, {0.2574, 0.88, {}, {}, 168, {}});
    place(entries_button_, lower_frame, {0.676, 0.88, {}, {}, 90, {}});
    // clang-format on

    // A gray box around a white indicator that fills dark when ticked.
    crack_box_->setStyleSheet(QStringLiteral(
        "QCheckBox { background: gray; }"
        "QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid #303030;"
        " background: white; }"
        "QCheckBox::indicator:checked { background: #1f4e79; }"));

}

void PlanarInputWindow::open_report(const Study& study) {
    // The activity unit menu is read afresh as the report fills, as long as the window is there.
    const QPointer<PlanarInputWindow> alive(this);
    const std::string unit_at_solve = unit_text();
    linear_results_window(study, context_.dialogs, master_, context_.console,
                          [alive, unit_at_solve] { return alive ? alive->unit_text() : unit_at_solve; });
}

std::string PlanarInputWindow::check_own_settings(const Session&) const {
    return {};  // the crack box takes either state
}

void PlanarInputWindow::take_own_settings(const Session& session) {
    crack_box_->setChecked(session.crack);
}

}  // namespace kelvarin

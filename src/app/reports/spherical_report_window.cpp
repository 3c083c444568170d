// The spherical report window and the spherical Solve that opens it.
#include "app/reports/spherical_report_window.hpp"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <optional>
#include <string>

#include "app/reports/model_comparison.hpp"
#include "app/reports/over_time_window.hpp"
#include "app/widgets/place_layout.hpp"
#include "app/widgets/plot_view.hpp"
#include "app/widgets/report_panel.hpp"
#include "app/widgets/screen_fit.hpp"
#include "app/widgets/solve_progress.hpp"
#include "app/window_titles.hpp"
#include "inventory/entry_log.hpp"
#include "model/run/random.hpp"
#include "reports/report_numbers.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin {
namespace {

// The drawing area that gives the window its size (WIDTH × HEIGHT of the program), in pixels.
constexpr int kWidth = 1450;
constexpr int kHeight = 875;

/// One of the three small figures: 3 × 4 inches, grey solid grid at the major ticks, with the
/// navigation toolbar but without its "± 2σ", which the window has once for all three.
PlotView* small_figure(Dialogs& dialogs, int dpi) {
    auto* plot = new PlotView(dialogs, PlotView::Toolbar::shown);
    plot->set_figure_size(3, 4, dpi);
    plot->set_grid(QColor("grey"), Qt::SolidLine, 0.5, false);
    plot->set_bands_button_visible(false);
    return plot;
}

/// The line of `y` and, when its errors came with it, the band of ± 2 standard errors around it.
void add_line_with_band(PlotView* plot, const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& err, const QColor& colour,
                        const std::string& legend) {
    plot->add_line(x, y, colour, 1, qstr(legend));
    if (err.size() == y.size()) plot->add_band(x, y, err, colour);
}

/// `text` broken into two lines at the blank nearest its middle (unchanged without a blank).
std::string two_lines(std::string text) {
    const std::size_t middle = text.size() / 2;
    const std::size_t before = text.rfind(' ', middle);
    const std::size_t after = text.find(' ', middle);
    std::size_t at = before;
    if (before == std::string::npos ||
        (after != std::string::npos && after - middle < middle - before)) {
        at = after;
    }
    if (at != std::string::npos) text[at] = '\n';
    return text;
}

/// The key that shows or hides the bands: e, without Ctrl, Alt or Meta.
bool is_bands_key(const QKeyEvent& event) {
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return event.key() == Qt::Key_E && modifiers == Qt::NoModifier;
}

}  // namespace

SphericalReportWindow::SphericalReportWindow(Dialogs& dialogs, QWidget* master)
    : QWidget(master, Qt::Window), dialogs_(dialogs) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("full_report"));
    setWindowTitle(report_title(kFullReportTitle));
    // The panels' texts are sized for the full window: on a smaller screen the window opens
    // smaller and scrolls its contents rather than letting them overlap.
    place_layout(this, QSize(kWidth, kHeight))->set_minimum_content_size(QSize(kWidth, kHeight));
    fit_to_screen(this, QSize(kWidth, kHeight));
    place(panel_frame(true), this, rel(0.0, 0.0, 2.0, 2.0));

    auto* title = place(panel_frame(true), this, rel(0.5, 0.0, 0.5, 0.05));
    place(text_label("Full Report", 30, true, true, "title"), title, rel(0.5, 0.0, 1.0, 1.0));
    auto* save_frame = place(panel_frame(true), title, {0.8, 0.2, {}, 1.0, 100, {}});
    save_button_ = place(new QPushButton(QStringLiteral("Save")), save_frame, at(0.5, 0.0));
    save_button_->setObjectName(QStringLiteral("save"));
    save_button_->setStyleSheet(QStringLiteral("QPushButton { background: white; }"));
    // Nothing to export until the report is filled.
    save_button_->setEnabled(false);
    connect(save_button_, &QPushButton::clicked, this, &SphericalReportWindow::savepress);

    // "± 2σ" beside Save, in the title bar, for the bands of all three plots.
    bands_action_ = new QAction(QString::fromUtf8("± 2σ"), this);
    bands_action_->setCheckable(true);
    bands_action_->setChecked(true);
    bands_action_->setToolTip(QStringLiteral("Show or hide the bands of ± 2 standard errors (e)"));
    auto* bands_frame = place(panel_frame(true), title, {0.93, 0.2, {}, 1.0, 70, {}});
    bands_button_ = place(new QToolButton, bands_frame, at(0.5, 0.0));
    bands_button_->setDefaultAction(bands_action_);
    bands_button_->setObjectName(QStringLiteral("bands"));
    bands_button_->setFocusPolicy(Qt::NoFocus);
    bands_button_->setStyleSheet(QString::fromLatin1(kReportButtonStyle));
    bands_button_->setEnabled(false);  // no bands before the report is filled
    exports_ = export_menu(place(panel_frame(true), this, {0.775, 0.01, {}, {}, 100, 30}));
    connect(exports_.numbers, &QAction::triggered, this,
            [this] { save_numbers(numbers_json_, par_, dialogs_); });
    connect(exports_.errors, &QAction::triggered, this, [this] {
        save(errors_[0], A_dE_dx_ + "_stderr", dialogs_,
             "Save the standard errors of the average-LET profile");
        save(errors_[1], par_ + "_stderr", dialogs_,
             "Save the standard errors of the dose-rate profile per particle");
        save(errors_[2], fixv_ + "_stderr", dialogs_,
             "Save the standard errors of the standardised dose-rate profile");
    });
    connect(bands_action_, &QAction::toggled, this, [this](bool on) {
        for (PlotView* plot : plots_) {
            if (plot != nullptr) plot->set_bands_visible(on);
        }
    });
}

void SphericalReportWindow::fill(const SphericalReport& report) {
    const SphericalTexts t = spherical_texts(report);
    dEdxsave_ = report.dEdxsave;
    partic_ = report.partic;
    useless_ = report.useless;
    A_dE_dx_ = report.A_dE_dx;
    par_ = report.par;
    fixv_ = report.fixv;
    model_ = report.model;
    method_ = report.method;

    build_plots(report, t);
    auto* properties = place(panel_frame(false, "properties"), this, rel(0.166, 0.55, 0.33, 0.4));
    auto* dosimetry = place(panel_frame(false, "dosimetry"), this, rel(0.834, 0.55, 0.33, 0.4));
    fill_properties(t, properties);
    fill_dosimetry(t, dosimetry);
    fill_radiolysis(t);
    keep_exports(report);
    if (isVisible()) layout()->activate();
}

void SphericalReportWindow::build_plots(const SphericalReport& report, const SphericalTexts& t) {
    // The plot frames side by side: the parts of the window that frames at 0.16, 0.48 and 0.82,
    // 0.34, 0.34 and 0.35 wide, leave visible (the first reaches past the window's left edge,
    // and each later one covers the right end of the one before), so that no plot is cut off.
    QWidget* frames[3] = {
        place(panel_frame(true, "plot_frame_1"), this, rel(0.155, 0.05, 0.31, 0.4)),
        place(panel_frame(true, "plot_frame_2"), this, rel(0.4775, 0.05, 0.335, 0.4)),
        place(panel_frame(true, "plot_frame_3"), this, rel(0.82, 0.05, 0.35, 0.4)),
    };

    PlotView* dEdx = small_figure(dialogs_, 74);
    add_line_with_band(dEdx, report.x, report.Avg_dE_dx, report.Avg_dE_dx_err, QColor("red"),
                       t.legend);
    dEdx->set_legend_clear_of_lines(LegendCorner::upper_left);
    dEdx->set_x_label(qstr(t.dEdx_x_label));
    dEdx->set_y_label(qstr(t.dEdx_y_label));
    dEdx->set_title(qstr(t.dEdx_title));

    PlotView* particle = small_figure(dialogs_, 75);
    particle->set_y_tick_format(qstr(t.particle_y_format));
    add_line_with_band(particle, report.x, report.f_x_particle, report.f_x_particle_err,
                       QColor("black"), t.legend);
    particle->set_legend_clear_of_lines(LegendCorner::upper_right);
    particle->set_x_label(qstr(t.particle_x_label));
    particle->set_y_label(qstr(t.particle_y_label));
    particle->set_title(qstr(t.particle_title));

    PlotView* fixed = small_figure(dialogs_, 75);
    add_line_with_band(fixed, report.x, report.Fixed_volume, report.Fixed_volume_err,
                       QColor("blue"), t.legend);
    add_line_with_band(fixed, report.x, report.linear, report.linear_err, QColor("orange"),
                       t.linear_legend);
    fixed->set_legend_clear_of_lines(LegendCorner::upper_right);
    fixed->set_x_label(qstr(t.fixed_x_label));
    fixed->set_y_label(qstr(t.fixed_y_label));
    fixed->set_title(qstr(t.fixed_title));

    plots_ = {dEdx, particle, fixed};
    // Each plot with its toolbar fills its frame, so that nothing is cut at the frame's right
    // edge. The key e shows or hides the bands of all three, as the window's "± 2σ" does; the
    // other keys act on the plot under the mouse.
    for (int i = 0; i < 3; ++i) {
        PlotView* plot = plots_[i];
        place(plot, frames[i], rel(0.5, 0.0, 1.0, 1.0));
        plot->set_bands_visible(bands_action_->isChecked());
        plot->set_key_press_handler([this, plot](QKeyEvent* event) {
            if (is_bands_key(*event)) {
                bands_action_->trigger();
            } else {
                plot->handle_key(event);
            }
        });
        plot->draw();
    }
    bands_button_->setEnabled(true);
    setWindowTitle(report_title(kFullReportTitle, model_, {}, method_));
    for (PlotView* plot : plots_) show_model_note(*plot, model_, {}, method_);
    if (source_) {
        // Over the first plot, left of the title bar: for the three plots at once, as "± 2σ" is.
        over_time_action_ =
            kelvarin::over_time_action(this, dialogs_, source_->entries, history_setup(*source_));
        compare_action_ = place_report_buttons(this, model_, "profiles", over_time_action_, 0.01);
        connect(compare_action_, &QAction::toggled, this, &SphericalReportWindow::compare);
    }
}

void SphericalReportWindow::fill_properties(const SphericalTexts& t, QWidget* properties) {
    place(text_label(t.properties_title, 18, true, false, "properties_title"), properties,
          at(0.5, 0.05));
    // The reference model names its method and the alpha lines its entries carry.
    if (!t.method.empty()) {
        place(text_label(t.method + " · " + t.lines, 11, false, false, "method"), properties,
              at(0.5, 0.14));
    }
    place(text_label(t.radius, 13, true, false, "radius"), properties, at(0.5, 0.21));
    place(text_label(t.fuel, 13, false, false, "fuel"), properties, at(0.5, 0.32));
    place(text_label(t.energy, 13, false, false, "energy"), properties, at(0.5, 0.39));
    place(text_label(t.activity, 13, false, false, "activity"), properties, at(0.5, 0.46));
    place(text_label(t.density, 13, false, false, "density"), properties, at(0.5, 0.53));
    place(text_label(t.mass, 13, false, false, "mass"), properties, at(0.5, 0.6));
    place(text_label(t.palph, 13, false, false, "palph"), properties, at(0.5, 0.73));
    place(text_label(t.prob_escape, 13, false, false, "prob_escape"), properties, at(0.5, 0.8));
    // An exact profile draws nothing: its seed would only seem to matter.
    if (source_ && source_->seed && method_of(*source_) == Method::mc)
        place(seed_label(*source_->seed, false), properties, at(0.5, 0.93));
    fit_labels(properties, static_cast<int>(0.33 * kWidth));
}

void SphericalReportWindow::fill_dosimetry(const SphericalTexts& t, QWidget* dosimetry) {
    place(text_label(t.dosimetry_title, 18, true, false, "dosimetry_title"), dosimetry,
          at(0.5, 0.05));
    place(text_label(t.infinite_heading, 13, true, false, "infinite_heading"), dosimetry,
          at(0.5, 0.25));
    place(text_label(t.total_per_gram, 13, false, false, "total_per_gram"), dosimetry,
          at(0.5, 0.32));
    place(text_label(t.total_per_particle, 13, false, false, "total_per_particle"), dosimetry,
          at(0.5, 0.39));
    place(text_label(t.diffusion_heading, 13, true, false, "diffusion_heading"), dosimetry,
          at(0.5, 0.59));
    place(text_label(t.diffusion_shell, 13, false, false, "diffusion_shell"), dosimetry,
          at(0.5, 0.66));
    place(text_label(t.particle_dose, 13, false, false, "particle_dose"), dosimetry, at(0.5, 0.73));
    place(text_label(t.average_dose, 13, false, false, "average_dose"), dosimetry, at(0.5, 0.8));
    // The relative errors fill the free rows under each pair of results, named, since the rows
    // of the panel are too narrow to hold them beside their results; a smaller size keeps them
    // apart from the results. The sentence on the decays that would bring the error of the
    // totals below 1 % names them and stands in two lines right above their heading, the one
    // free room near them.
    constexpr int kNotePt = 11;
    const struct {
        const char* name;
        std::string text;
        double rely;
    } notes[] = {
        {"total_per_gram_error", "per gram " + t.total_per_gram_error, 0.463},
        {"total_per_particle_error", "per particle " + t.total_per_particle_error, 0.527},
        {"particle_dose_error", "particle dose rate " + t.particle_dose_error, 0.872},
        {"average_dose_error", "average " + t.average_dose_error, 0.935},
    };
    for (const auto& note : notes) {
        place(text_label(note.text, kNotePt, false, false, note.name), dosimetry,
              at(0.5, note.rely));
    }
    if (!t.convergence_hint.empty()) {
        place(text_label(two_lines(t.convergence_hint), kNotePt, false, false, "convergence_hint"),
              dosimetry, at(0.5, 0.135));
    }
    fit_labels(dosimetry, static_cast<int>(0.33 * kWidth));
}

void SphericalReportWindow::fill_radiolysis(const SphericalTexts& t) {
    auto* species = place(panel_frame(false, "species_panel"), this, rel(0.395, 0.57, 0.12, 0.4));
    auto* heading =
        place(panel_frame(false, "radiolysis_heading"), this, rel(0.5, 0.47, 0.33, 0.1));
    auto* diffusion = place(panel_frame(false, "diffusion_panel"), this, rel(0.5, 0.57, 0.11, 0.4));
    auto* per_gram = place(panel_frame(false, "per_gram_panel"), this, rel(0.61, 0.57, 0.11, 0.4));
    place(text_label(t.radiolysis_title, 18, true, false, "radiolysis_title"), heading,
          at(0.5, 0.1));
    place(text_label(t.radiolysis_caption, 13, false, false, "radiolysis_caption"), heading,
          at(0.5, 0.5));
    place(text_label(t.species_column, 13, false, false, "species"), species, at(0.5, 0.1));
    place(text_label(t.diffusion_rates, 13, false, false, "diffusion_rates"), diffusion,
          at(0.5, 0.0));
    place(text_label(t.per_gram_rates, 13, false, false, "per_gram_rates"), per_gram, at(0.5, 0.0));

    fit_labels(heading, static_cast<int>(0.33 * kWidth));
    fit_labels(species, static_cast<int>(0.12 * kWidth));
    fit_labels(diffusion, static_cast<int>(0.11 * kWidth));
    fit_labels(per_gram, static_cast<int>(0.11 * kWidth));
}

void SphericalReportWindow::keep_exports(const SphericalReport& report) {
    save_button_->setEnabled(true);
    const std::vector<double>* errors[3] = {&report.Avg_dE_dx_err, &report.f_x_particle_err,
                                            &report.Fixed_volume_err};
    for (int k = 0; k < 3; ++k) {
        errors_[k].clear();
        for (std::size_t i = 0; i < report.x.size(); ++i)
            errors_[k].push_back({report.x[i], i < errors[k]->size() ? (*errors[k])[i] : 0.0});
    }
    if (source_) {
        numbers_json_ = spherical_numbers_json(
            report, NumbersRun{source_->seed.value_or(0), numbers_entries(source_->entries), {}});
    }
    exports_.button->setEnabled(true);
    exports_.numbers->setEnabled(source_.has_value());
}

void SphericalReportWindow::set_source(const Study& study) {
    source_ = study;
}

void SphericalReportWindow::compare(bool shown) {
    if (comparison_lines_[0] == nullptr) {
        if (!shown || !source_) return;
        other_model_report<SphericalReport>(
            this, compare_action_, *source_,
            [](const Study& study, const ReportRunOptions& options) {
                return compute_spherical(study, options);
            },
            [this](const SphericalReport& other) {
                const std::vector<double>* profiles[3] = {&other.Avg_dE_dx, &other.f_x_particle,
                                                          &other.Fixed_volume};
                for (int i = 0; i < 3; ++i) {
                    plots_[i]->add_line(other.x, *profiles[i], kCompareColour, 1,
                                        label_of(other.model));
                    QCustomPlot* canvas = plots_[i]->canvas();
                    comparison_lines_[i] = canvas->graph(canvas->graphCount() - 1);
                    style_comparison(comparison_lines_[i]);
                    plots_[i]->draw();
                    show_comparison(*plots_[i], comparison_lines_[i],
                                    compare_action_->isChecked());
                }
            });
        return;
    }
    for (int i = 0; i < 3; ++i) show_comparison(*plots_[i], comparison_lines_[i], shown);
}

void SphericalReportWindow::savepress() {
    // Each dialog's title says which of the three profiles its file will hold.
    save(dEdxsave_, A_dE_dx_, dialogs_, "Save the average-LET profile");
    save(partic_, par_, dialogs_, "Save the dose-rate profile per particle");
    save(useless_, fixv_, dialogs_, "Save the standardised dose-rate profile");
}

SphericalReportWindow* spherical_results_window(const Study& study, Dialogs& dialogs,
                                                QWidget* master, std::ostream& console) {
    auto* window = new SphericalReportWindow(dialogs, master);
    window->show();
    window->set_source(study);
    // The worker reads its own copy: nothing on this thread may change what the models see.
    auto report = std::make_shared<std::optional<SphericalReport>>();
    const QPointer<SphericalReportWindow> alive(window);
    start_solve(
        window, run_labels(run_plan(study), study.entries.size()),
        [report, study, &console](const ReportRunOptions& options) {
            ReportRunOptions traced = options;
            traced.trace = &console;
            *report = compute_spherical(study, traced);
        },
        [report, alive, &dialogs](bool ran, std::exception_ptr error) {
            if (!alive) return;
            if (error) report_failure(dialogs, error);
            if (!ran || !*report || error) {
                alive->close();
                return;
            }
            alive->fill(**report);
        });
    return window;
}

}  // namespace kelvarin

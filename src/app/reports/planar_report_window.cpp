// The planar report window and the planar Solve that opens it.
#include "app/reports/planar_report_window.hpp"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>

#include <iostream>
#include <optional>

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
#include "reports/planar_report.hpp"
#include "reports/report_numbers.hpp"

namespace kelvarin {
namespace {

// The drawing area that gives the window its size, in pixels.
constexpr int kWidth = 1400;
constexpr int kHeight = 800;
// Width of the dosimetry panel, and the blank between a result and its relative error, pixels.
constexpr int kDosimetryWidth = static_cast<int>(0.9 * kWidth);
constexpr int kErrorGap = 16;

// Where the dosimetry panel's title and its rows of results stand, relative to the panel.
struct Rows {
    double title;
    std::vector<double> results;
};

/// Places `error` in the row of `result` (centred in `panel` at `rely`), just right of it, so
/// that the result keeps its place. Shrinks the error's font (in half points, down to 6) if
/// the rest of the row is too narrow for it.
QLabel* place_beside(QLabel* error, const QLabel* result, QWidget* panel, int panel_width,
                     double rely) {
    const int left = (panel_width + result->sizeHint().width()) / 2 + kErrorGap;
    QFont font = error->font();
    while (left + error->sizeHint().width() > panel_width && font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        error->setFont(font);
    }
    const double centre = left + error->sizeHint().width() / 2.0;
    return place(error, panel, at(centre / panel_width, rely));
}

}  // namespace

PlanarReportWindow::PlanarReportWindow(Dialogs& dialogs, QWidget* master, std::ostream& console)
    : QWidget(master, Qt::Window), dialogs_(dialogs), console_(console) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("linear_report"));
    setWindowTitle(report_title(kLinearReportTitle));
    // The panels' texts are sized for the full window: on a smaller screen the window opens
    // smaller and scrolls its contents rather than letting them overlap.
    place_layout(this, QSize(kWidth, kHeight))->set_minimum_content_size(QSize(kWidth, kHeight));
    fit_to_screen(this, QSize(kWidth, kHeight));
    place(panel_frame(true), this, rel(0.0, 0.0, 2.0, 2.0));

    auto* title = place(panel_frame(true), this, rel(0.5, 0.05, 0.5, 0.05));
    place(text_label("Linear Report", 30, true, true, "title"), title, rel(0.5, 0.0, 1.0, 1.0));

    // The Save frame lies over the right end of the title bar. Save has nothing to export
    // until the report is filled.
    auto* save_frame = place(panel_frame(true), this, {0.7, 0.057, {}, {}, 100, 30});
    save_button_ = place(new QPushButton(QStringLiteral("Save")), save_frame, at(0.5, 0.0));
    save_button_->setObjectName(QStringLiteral("save"));
    save_button_->setStyleSheet(QStringLiteral("QPushButton { background: white; }"));
    save_button_->setEnabled(false);
    connect(save_button_, &QPushButton::clicked, this, &PlanarReportWindow::save_pressed);
    exports_ = export_menu(place(panel_frame(true), this, {0.775, 0.057, {}, {}, 100, 30}));
    connect(exports_.numbers, &QAction::triggered, this,
            [this] { save_numbers(numbers_json_, strin_, dialogs_); });
    connect(exports_.errors, &QAction::triggered, this, [this] {
        save(errors_, strin_ + "_stderr", dialogs_,
             crack_ ? "Save the standard errors of the dose-rate profile across the crack"
                    : "Save the standard errors of the dose-rate profile");
    });
}

void PlanarReportWindow::fill(const PlanarReport& report,
                              const std::function<std::string()>& activity_unit_now) {
    const PlanarTexts t = planar_texts(report);
    planar_ = planar_export(report);
    strin_ = report.strin;
    crack_ = report.crack == 1;
    model_ = report.model;
    method_ = report.method;

    build_plot(report, t);
    auto* properties = place(panel_frame(true, "properties"), this, rel(0.15, 0.15, 0.2, 0.55));
    auto* radiolysis = place(panel_frame(true, "radiolysis"), this, rel(0.85, 0.15, 0.2, 0.55));
    auto* dosimetry = place(panel_frame(true, "dosimetry"), this, rel(0.5, 0.7, 0.9, 0.25));
    keep_exports(report);
    fill_properties(t, properties);
    fill_dosimetry(t, dosimetry);

    if (activity_unit_now) console_ << activity_unit_now() << '\n';

    // Covers the corner next to the end of the toolbar.
    place(panel_frame(true, "corner"), this, rel(0.747, 0.648, 0.01, 0.05));

    place(text_label(t.radiolysis_title, 16, true, true, "radiolysis_title"), radiolysis,
          at(0.5, 0.0));
    place(text_label(t.radiolysis_caption, 13, false, true, "radiolysis_caption"), radiolysis,
          at(0.5, 0.1));
    place(text_label(t.species_column, 13, false, true, "species"), radiolysis, at(0.3, 0.3));
    place(text_label(t.rates_column, 13, false, true, "rates"), radiolysis, at(0.7, 0.3));
    fit_labels(radiolysis, static_cast<int>(0.2 * kWidth));

    plot_->set_key_press_handler([this](QKeyEvent* event) { on_key_press(event); });
    if (isVisible()) layout()->activate();
}

void PlanarReportWindow::build_plot(const PlanarReport& report, const PlanarTexts& t) {
    auto* plot_panel = place(panel_frame(true, "plot_panel"), this, rel(0.5, 0.1, 0.5, 0.6));
    // A crack report plots only the crack profile, from a y axis fixed at 0.
    const std::vector<double>& profile = shown_profile(report);
    const std::vector<double> x = shown_distances(report);
    plot_ = new PlotView(dialogs_, PlotView::Toolbar::shown);
    plot_->set_figure_size(7, 7, 100);
    // White on white, as the figure asks for; the grid action shows it in light grey.
    plot_->set_grid(QColor("white"), Qt::SolidLine, 0.5, true);
    plot_->add_line(x, profile, QColor("Blue"), 1, qstr(t.legend));
    const std::vector<double>& profile_err = shown_errors(report);
    if (profile_err.size() == profile.size()) {
        plot_->add_band(x, profile, profile_err, QColor("Blue"));
    }
    // Upper right unless the line passes there, as the crack profile does at the far wall.
    plot_->set_legend_clear_of_lines(LegendCorner::upper_right);
    plot_->set_x_label(qstr(t.x_label));
    plot_->set_y_label(qstr(t.y_label));
    plot_->set_title(qstr(t.plot_title));
    if (t.y_from_zero) plot_->set_y_lower_limit(0.0);
    place(plot_, plot_panel, rel(0.5, 0.0, 1.0, 1.0));
    // A crack report says so where it names its model: in the title bar and on the plot.
    setWindowTitle(report_title(kLinearReportTitle, model_, qstr(t.crack_name), method_));
    show_model_note(*plot_, model_, qstr(t.crack_name), method_);
    if (source_) {
        // Left of the title bar, in the Full Report's places: the plot's toolbar has no room
        // for their texts beside its buttons and read-out.
        over_time_action_ =
            kelvarin::over_time_action(this, dialogs_, source_->entries, history_setup(*source_));
        compare_action_ = place_report_buttons(this, model_, "profile", over_time_action_, 0.057);
        connect(compare_action_, &QAction::toggled, this, &PlanarReportWindow::compare);
    }
    plot_->draw();
}

void PlanarReportWindow::keep_exports(const PlanarReport& report) {
    save_button_->setEnabled(true);
    const std::vector<double> x = shown_distances(report);
    const std::vector<double>& errors = shown_errors(report);
    errors_.clear();
    for (std::size_t i = 0; i < x.size(); ++i)
        errors_.push_back({x[i], i < errors.size() ? errors[i] : 0.0});
    if (source_) {
        numbers_json_ = planar_numbers_json(
            report, NumbersRun{source_->seed.value_or(0), numbers_entries(source_->entries), {}});
    }
    exports_.button->setEnabled(true);
    exports_.numbers->setEnabled(source_.has_value());
}

void PlanarReportWindow::fill_properties(const PlanarTexts& t, QWidget* properties) {
    place(text_label(t.properties_title, 16, true, true, "properties_title"), properties,
          at(0.5, 0.05));
    // A crack report names its geometry first, as the Full Report names its radius.
    if (crack_) {
        place(text_label(t.crack_width, 13, true, true, "crack_width"), properties, at(0.5, 0.12));
    }
    place(text_label(t.energy, 13, false, true, "energy"), properties, at(0.5, 0.2));
    place(text_label(t.activity, 13, false, true, "activity"), properties, at(0.5, 0.3));
    place(text_label(t.density, 13, false, true, "density"), properties, at(0.5, 0.4));
    place(text_label(t.escape, 13, false, true, "escape"), properties, at(0.5, 0.55));
    place(text_label(t.decays, 13, false, true, "decays"), properties, at(0.5, 0.7));
    // An exact profile draws nothing: its seed would only seem to matter.
    const bool seeded = source_ && source_->seed && method_of(*source_) == Method::mc;
    if (seeded) place(seed_label(*source_->seed, true), properties, at(0.5, 0.87));
    // The reference model names its method and the alpha lines its entries carry, below the
    // seed (an exact report has none).
    if (!t.method.empty()) {
        place(text_label(t.method + " · " + t.lines, 11, false, true, "method"), properties,
              at(0.5, seeded ? 0.95 : 0.87));
    }
    fit_labels(properties, static_cast<int>(0.2 * kWidth));
}

void PlanarReportWindow::fill_dosimetry(const PlanarTexts& t, QWidget* dosimetry) {
    // A crack report shows the crack's own results first and the flat surface's below them.
    const Rows rows = crack_ ? Rows{0.12, {0.3, 0.44, 0.6, 0.74}} : Rows{0.35, {0.55, 0.75}};
    place(text_label(t.dosimetry_title, 16, true, true, "dosimetry_title"), dosimetry,
          at(0.5, rows.title));
    std::vector<std::pair<std::string, std::string>> results = {
        {"total", t.total}, {"average", t.average}};
    std::vector<std::string> errors_text = {t.total_error, t.average_error};
    if (crack_) {
        results.insert(results.begin(), {{"crack_total", t.crack_total},
                                         {"crack_average", t.crack_average}});
        errors_text.insert(errors_text.begin(), {t.crack_total_error, t.crack_average_error});
    }
    std::vector<QLabel*> shown;
    for (std::size_t i = 0; i < results.size(); ++i) {
        shown.push_back(place(text_label(results[i].second, 13, false, true,
                                         results[i].first.c_str()),
                              dosimetry, at(0.5, rows.results[i])));
    }
    fit_labels(dosimetry, kDosimetryWidth);
    // Each result's relative error stands to its right in the same row. The hint on the decays
    // that would bring the total below 1 % is too long to share a row and gets its own under
    // the results.
    for (std::size_t i = 0; i < results.size(); ++i) {
        place_beside(
            text_label(errors_text[i], 13, false, true, (results[i].first + "_error").c_str()),
            shown[i], dosimetry, kDosimetryWidth, rows.results[i]);
    }
    if (!t.convergence_hint.empty()) {
        place(text_label(t.convergence_hint, 13, false, true, "convergence_hint"), dosimetry,
              at(0.5, 0.885));
        fit_labels(dosimetry, kDosimetryWidth);
    }
}

void PlanarReportWindow::on_key_press(QKeyEvent* event) {
    console_ << "you pressed " << key_name(*event).toStdString() << '\n' << std::flush;
    plot_->handle_key(event);
}

void PlanarReportWindow::save_pressed() {
    // The dialog's title says which profile the file will hold.
    save(planar_, strin_, dialogs_,
         crack_ ? "Save the dose-rate profile across the crack" : "Save the dose-rate profile");
}

void PlanarReportWindow::set_source(const Study& study) {
    source_ = study;
}

void PlanarReportWindow::compare(bool shown) {
    if (comparison_line_ == nullptr) {
        if (!shown || !source_) return;
        other_model_report<PlanarReport>(
            this, compare_action_, *source_,
            [](const Study& study, const ReportRunOptions& options) {
                return compute_planar(study, options);
            },
            [this](const PlanarReport& other) {
                const std::vector<double> x = shown_distances(other);
                plot_->add_line(x, shown_profile(other), kCompareColour, 1,
                                label_of(other.model));
                comparison_line_ = plot_->canvas()->graph(plot_->canvas()->graphCount() - 1);
                style_comparison(comparison_line_);
                plot_->draw();
                show_comparison(*plot_, comparison_line_, compare_action_->isChecked());
            });
        return;
    }
    show_comparison(*plot_, comparison_line_, shown);
}

PlanarReportWindow* linear_results_window(const Study& study, Dialogs& dialogs, QWidget* master,
                                          std::ostream& console,
                                          std::function<std::string()> activity_unit_now) {
    auto* window = new PlanarReportWindow(dialogs, master, console);
    window->show();
    window->set_source(study);
    // The worker reads its own copy: nothing on this thread may change what the models see.
    auto report = std::make_shared<std::optional<PlanarReport>>();
    const QPointer<PlanarReportWindow> alive(window);
    start_solve(
        window, run_labels(run_plan(study), study.entries.size()),
        [report, study, &console](const ReportRunOptions& options) {
            ReportRunOptions traced = options;
            traced.trace = &console;
            *report = compute_planar(study, traced);
        },
        [report, alive, &dialogs, activity_unit_now](bool ran, std::exception_ptr error) {
            if (!alive) return;
            if (error) report_failure(dialogs, error);
            if (!ran || !*report || error) {
                alive->close();
                return;
            }
            alive->fill(**report, activity_unit_now);
        });
    return window;
}

}  // namespace kelvarin

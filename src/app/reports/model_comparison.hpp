// What both report windows show of the model and the seed that made them, and the other model's
// line that a researcher can add beside it.
#pragma once

#include <QAction>
#include <QColor>
#include <QPointer>
#include <QSignalBlocker>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/widgets/solve_progress.hpp"

#include "model/models.hpp"
#include "reports/study.hpp"

class QCPGraph;
class QLabel;

namespace kelvarin {

class PlotView;

/// The model a report window compares with: the one that did not make the report.
constexpr Model other_model(Model model) {
    return model == Model::fitted ? Model::reference : Model::fitted;
}

/// The model's label as the windows show it: "Fitted (v1.1)", "Reference data (ICRU 49)".
QString label_of(Model model);

/// "Model: Fitted (v1.1)": the text that names the model on a report's plots; with `geometry`
/// ("crack 10 μm") after it: "Model: Fitted (v1.1) · crack 10 μm".
/// The method follows the model as the Model menu names it ("Reference data (ICRU 49), Monte
/// Carlo").
QString model_note(Model model, const QString& geometry = {}, Method method = Method::exact);

/// Writes model_note(model, geometry) in a row of its own under the title of `plot`.
void show_model_note(PlotView& plot, Model model, const QString& geometry = {},
                     Method method = Method::exact);

/// "Seed = 42": a label (13 pt; white when `white`, on its panel's colour otherwise) whose text
/// can be selected and copied into an input window's seed field to repeat the run.
QLabel* seed_label(std::uint64_t seed, bool white);

/// Text of the action that adds the other model's line: "Compare with Reference data (ICRU 49)".
QString compare_text(Model other);

/// The framed buttons left of a report's title, at height `rely`: "Compare with …" the other model
/// than `model` (checkable; its tip names the `compared` lines, "profile" or "profiles") and
/// `over_time` beside it. Returns the compare action, for the window to connect.
QAction* place_report_buttons(QWidget* report, Model model, const char* compared,
                              QAction* over_time, double rely);

/// The style sheet of the reports' framed buttons; a checked one is shaded.
inline constexpr const char* kReportButtonStyle =
    "QToolButton { background: white; border: 1px solid #b0b0b0; border-radius: 3px;"
    " padding: 3px 6px; }"
    "QToolButton:checked { background: #d0d0d0; }";

/// Colour of the other model's line: dark orange, dashed, beside the blue of the report's own.
inline const QColor kCompareColour{0xd9, 0x5f, 0x02};

/// The report of the other model for what a report window's Solve ran on, `study` with the
/// other model and the same seed, computed by `compute(study, options)` without console trace on
/// a worker under the progress dialog over `window`; `take(report)` gets it on the event-loop
/// thread. `action`, the comparison's checkable action, is disabled meanwhile; when the user
/// cancels or the window goes it is unchecked without its signal.
template <class Report, class Compute, class Take>
void other_model_report(QWidget* window, QAction* action, Study study, Compute compute,
                        Take take) {
    study.model = other_model(study.model);
    // The fitted model is compared with the reference model's exact profile.
    study.method =
        study.model == Model::reference ? std::optional<Method>(Method::exact) : std::nullopt;
    auto other = std::make_shared<std::optional<Report>>();
    action->setEnabled(false);
    std::vector<std::string> labels = run_labels(run_plan(study), study.entries.size());
    start_solve(
        window, std::move(labels),
        [other, study, compute](const ReportRunOptions& options) {
            ReportRunOptions quiet = options;
            quiet.trace = nullptr;  // a comparison, not a Solve: no console trace
            *other = compute(study, quiet);
        },
        [other, action = QPointer<QAction>(action), take](bool ran, std::exception_ptr) {
            if (action) action->setEnabled(true);
            if (ran && *other) {
                take(**other);
                return;
            }
            if (!action) return;
            const QSignalBlocker quiet(action);
            action->setChecked(false);
        });
}

/// Draws `line` dashed in the comparison colour and shows or hides it with its legend entry;
/// shown or hidden, the plot's axes are fitted again to the lines it shows.
void style_comparison(QCPGraph* line);
void show_comparison(PlotView& plot, QCPGraph* line, bool visible);

}  // namespace kelvarin

// The "Over time" window: entries at discharge, times, the model runs of a history under the
// progress dialog, and its plots, table and CSV.
#include "app/reports/over_time_window.hpp"

#include <QAction>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "app/reports/model_comparison.hpp"
#include "app/widgets/plot_view.hpp"
#include "app/widgets/report_panel.hpp"
#include "app/widgets/screen_fit.hpp"
#include "app/widgets/solve_progress.hpp"
#include "app/window_titles.hpp"
#include "common/number_text.hpp"
#include "inventory/decay.hpp"
#include "inventory/decay_data.hpp"
#include "inventory/dialogs.hpp"
#include "inventory/time_list.hpp"
#include "reports/csv_export.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

// Preferred window size in pixels; the constructor hands it to fit_to_screen as its last step.
constexpr int kWidth = 1500;
constexpr int kHeight = 900;
// Width of the column of inputs: the entries table, wide enough for the hints of the two fields
// under it, and the notes under them.
constexpr int kInputsWidth = 380;
// Share of the total dose rate at some time that earns a nuclide its own line, and most lines.
constexpr double kMainShare = 0.05;
// Caps the per-nuclide lines of the dose-rate plot and sizes kLineColours, so the i-th main
// emitter takes the i-th colour; raising it needs a colour added to that array.
constexpr std::size_t kMostLines = 6;
// Decades below the largest dose rate that the dose-rate axis shows. The cumulative dose, one
// rising curve, keeps all its decades.
constexpr double kShownDecades = 6.0;

// Four significant digits in exponent form, the same in every locale.
QString sci(double v) {
    // Precision 3 in 'e' form gives one digit before the point and three after, so 0.0025 becomes
    // "2.500e-03"; QString::number ignores the locale, which keeps the table and plot labels alike
    // everywhere.
    return QString::number(v, 'e', 3);
}

// A positive finite number written in the C locale's notation ("2.5", "1e3"), or nothing.
std::optional<double> positive_number(QString text) {
    const std::string s = text.trimmed().toStdString();
    double v = 0.0;
    const char* end = s.data() + s.size();
    // from_chars ignores the locale, so "2,5" fails on every system, and it takes no leading '+'
    // or spaces, which is why the text is trimmed first.
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // Requiring ptr to reach the end refuses text such as "2.5 Bq" instead of reading its prefix;
    // isfinite drops "inf", and !(v > 0) drops zero, negatives and NaN in one test.
    if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(v) || !(v > 0))
        return std::nullopt;
    return v;
}

// Headline of the setup line, chosen by the kind of the geometry variant; the empty string after
// the switch is returned only for a value outside the three kinds.
const char* geometry_text(const HistorySetup& setup) {
    switch (kind_of(setup.geometry)) {
        case GeometryKind::planar:
            return "Planar surface";
        case GeometryKind::crack:
            return "Crack";
        case GeometryKind::sphere:
            return "Spherical particle";
    }
    return "";
}

bool is_crack(const HistorySetup& setup) {
    return kind_of(setup.geometry) == GeometryKind::crack;
}

// The water over which the mean dose rate is taken, and to which the cumulative dose goes.
QString water_text(const HistorySetup& setup) {
    return is_crack(setup) ? QStringLiteral("the crack's water")
                                             : QStringLiteral("water within 30 μm");
}

// Decay counts in the window's labels: grouped by a no-break space, so that a wrapped label
// never breaks "1 000" in two.
std::string grouped_decays(std::int64_t n) {
    return grouped(static_cast<std::uint64_t>(n), "\u00a0");
}

// Builds the line under the title: geometry, then a width or radius when the variant holds one,
// model label, decays per run and seed; a setup without a seed is written as seed 0.
QString setup_line(const HistorySetup& setup) {
    std::string text = geometry_text(setup);
    if (const auto* crack = std::get_if<CrackGeometry>(&setup.geometry))
        text += " " + std::to_string(crack->width_um) + " μm wide";
    if (const auto* sphere = std::get_if<SphereGeometry>(&setup.geometry))
        text += " of radius " + std::to_string(sphere->radius_um) + " μm";
    text += "  ·  model: " + std::string(model_label(setup.model));
    text += "  ·  " + grouped_decays(setup.decays) + " decays per run  ·  seed " +
            std::to_string(setup.seed.value_or(0));
    return qstr(text);
}

// The range the plots span: the positive times of the list; a decade on each side of a single
// one; the default range when there is none.
std::pair<double, double> plot_range(const std::vector<double>& times) {
    std::vector<double> positive;
    for (const double t : times)
        if (t > 0) positive.push_back(t);
    // No positive time, for example only "0": the plots span one year to a million years.
    if (positive.empty()) return {kSecondsPerYear, 1e6 * kSecondsPerYear};
    // A single time of 100 years spans 10 to 1000 years, so the logarithmic axes keep a usable
    // width.
    if (positive.size() == 1) return {positive.front() / 10, positive.front() * 10};
    // The first and last positive times in list order bound the range; times at or below zero are
    // left out because both plot axes are logarithmic.
    return {positive.front(), positive.back()};
}

// One colour per main-emitter line, indexed by its rank in main_emitters' result; black is kept
// for the total and grey for the alpha activity.
const QColor kLineColours[kMostLines] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                         QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                                         QColor(0x8c, 0x56, 0x4b), QColor(0x17, 0xbe, 0xcf)};

}  // namespace

// A parent combined with Qt::Window makes a separate top-level window that Qt deletes along with
// the report; WA_DeleteOnClose below also frees it when the user closes it.
OverTimeWindow::OverTimeWindow(Dialogs& dialogs, QWidget* master, LogHistoryEntries entries,
                               HistorySetup setup)
    : QWidget(master, Qt::Window), dialogs_(dialogs), setup_(std::move(setup)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("over_time"));
    setWindowTitle(report_title(kOverTimeTitle, setup_.model));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(text_label("Dose rate over time after discharge", 20, true, true, "title"));
    auto* setup_label = new QLabel(setup_line(setup_));
    setup_label->setObjectName(QStringLiteral("setup"));
    setup_label->setAlignment(Qt::AlignCenter);
    setup_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(setup_label);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    // The inputs go first: they create entries_ and runs_, which entries_changed needs when the
    // constructor calls it below.
    body->addLayout(build_inputs(entries), 0);
    body->addLayout(build_results(), 1);

    // Fills the runs label for the rows just put in: put_entry_row blocks itemChanged, so no
    // recount has happened yet.
    entries_changed();
    fit_to_screen(this, QSize(kWidth, kHeight));
}

QVBoxLayout* OverTimeWindow::build_inputs(const LogHistoryEntries& entries) {
    // The inputs: entries, the field that adds one, notes, times, runs, Compute and Save.
    auto* inputs = new QVBoxLayout;
    auto* entries_title = new QLabel(QStringLiteral("Entries at discharge (total activity)"));
    QFont bold = entries_title->font();
    bold.setBold(true);
    entries_title->setFont(bold);
    inputs->addWidget(entries_title);
    entries_ = new QTableWidget(0, 2);
    entries_->setObjectName(QStringLiteral("entries"));
    entries_->setHorizontalHeaderLabels({QStringLiteral("Nuclide"), QStringLiteral("Bq/g")});
    entries_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    entries_->verticalHeader()->setVisible(false);
    entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
    entries_->setMinimumWidth(kInputsWidth);
    // Each row is inserted with signals blocked, so connecting itemChanged only afterwards loses
    // nothing, and the initial rows cause no recount each.
    for (const HistoryEntry& e : entries.entries) put_entry_row(e);
    // Any edit of a cell recounts the planned runs at once; the recount skips bad rows without a
    // message, and read_entries reports them only when Compute runs.
    connect(entries_, &QTableWidget::itemChanged, this, [this] { entries_changed(); });
    inputs->addWidget(entries_, 1);
    inputs->addLayout(build_add_row());
    auto* remove = new QPushButton(QStringLiteral("Remove selected"));
    remove->setObjectName(QStringLiteral("remove"));
    connect(remove, &QPushButton::clicked, this, [this] { remove_selected(); });
    inputs->addWidget(remove);

    // Notes are joined one per line; the label stays hidden when there are none, so it takes no
    // room in the column.
    std::string note_text;
    for (const std::string& note : entries.notes)
        note_text += (note_text.empty() ? "" : "\n") + note;
    auto* notes = new QLabel(qstr(note_text));
    notes->setObjectName(QStringLiteral("notes"));
    notes->setWordWrap(true);
    notes->setMaximumWidth(kInputsWidth);
    notes->setVisible(!note_text.empty());
    inputs->addWidget(notes);

    inputs->addWidget(new QLabel(QStringLiteral("Times after discharge")));
    times_ = new QLineEdit(QString::fromLatin1(kDefaultTimes));
    times_->setObjectName(QStringLiteral("times"));
    times_->setToolTip(QStringLiteral(
        "Times with units s, min, h, d or y, separated by commas (0, 10y, 100y), or log-spaced "
        "ranges START..END:COUNT (1y..1e6y:7)"));
    // Return in the times field runs Compute, which reuses the current history when only the times
    // changed.
    connect(times_, &QLineEdit::returnPressed, this, [this] { compute(); });
    inputs->addWidget(times_);

    // Filled by entries_changed with the emitters and runs that Compute would start.
    runs_ = new QLabel;
    runs_->setObjectName(QStringLiteral("runs"));
    runs_->setWordWrap(true);
    runs_->setMaximumWidth(kInputsWidth);
    inputs->addWidget(runs_);
    // Filled by show_table with the alpha emitters that have no catalogue energy; shown only when
    // there is at least one.
    unfollowed_ = new QLabel;
    unfollowed_->setObjectName(QStringLiteral("unfollowed"));
    unfollowed_->setWordWrap(true);
    unfollowed_->setMaximumWidth(kInputsWidth);
    unfollowed_->setStyleSheet(QStringLiteral("QLabel { color: #a03000; }"));
    unfollowed_->hide();
    inputs->addWidget(unfollowed_);

    auto* buttons = new QHBoxLayout;
    compute_button_ = new QPushButton(QStringLiteral("Compute"));
    compute_button_->setObjectName(QStringLiteral("compute"));
    compute_button_->setDefault(true);
    save_button_ = new QPushButton(QStringLiteral("Save"));
    save_button_->setObjectName(QStringLiteral("save"));
    // Save stays disabled until show_times has a table to write; save_pressed also returns early
    // without a history.
    save_button_->setEnabled(false);
    buttons->addWidget(compute_button_);
    buttons->addWidget(save_button_);
    inputs->addLayout(buttons);
    connect(compute_button_, &QPushButton::clicked, this, [this] { compute(); });
    connect(save_button_, &QPushButton::clicked, this, &OverTimeWindow::save_pressed);
    return inputs;
}

QHBoxLayout* OverTimeWindow::build_add_row() {
    // A nuclide of the decay data by name, with its total activity.
    auto* add_row = new QHBoxLayout;
    nuclide_ = new QLineEdit;
    nuclide_->setObjectName(QStringLiteral("nuclide"));
    nuclide_->setPlaceholderText(QStringLiteral("Nuclide, e.g. Pu-241"));
    QStringList names;
    // Only unstable nuclides are offered; the completer is a convenience, and add_entry still
    // checks what was typed.
    for (const DecayNuclide& n : decay_nuclides())
        if (!n.stable) names << qstr(n.name);
    auto* completer = new QCompleter(names, nuclide_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    nuclide_->setCompleter(completer);
    activity_ = new QLineEdit;
    activity_->setObjectName(QStringLiteral("activity"));
    activity_->setPlaceholderText(QStringLiteral("Bq/g, e.g. 3.5e10"));
    auto* add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("add"));
    add_row->addWidget(nuclide_, 1);
    add_row->addWidget(activity_, 1);
    add_row->addWidget(add, 0);
    connect(add, &QPushButton::clicked, this, [this] { add_entry(); });
    // Return in the activity field adds the row, just as the Add button does.
    connect(activity_, &QLineEdit::returnPressed, this, [this] { add_entry(); });
    return add_row;
}

QVBoxLayout* OverTimeWindow::build_results() {
    // The results: two plots over the table.
    auto* results = new QVBoxLayout;
    // Holds the placeholder until the first result, then the two plots side by side.
    plots_ = new QWidget;
    plots_->setObjectName(QStringLiteral("plots"));
    auto* plots_layout = new QHBoxLayout(plots_);
    results->addWidget(plots_, 3);
    // Until the first Compute, the room of the plots and the table says what will fill it.
    placeholder_ = new QLabel(QStringLiteral(
        "Compute runs the models for these entries and shows here how their dose rate and "
        "dose develop over the times after discharge."));
    placeholder_->setObjectName(QStringLiteral("placeholder"));
    placeholder_->setWordWrap(true);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setStyleSheet(QStringLiteral("QLabel { color: #707070; }"));
    plots_layout->addWidget(placeholder_);
    // Starts with no rows or columns; show_table sets both, and the table appears together with
    // the first plots.
    values_ = new QTableWidget(0, 0);
    values_->setObjectName(QStringLiteral("values"));
    values_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    values_->verticalHeader()->setVisible(false);
    values_->hide();
    results->addWidget(values_, 2);
    return results;
}

void OverTimeWindow::put_entry_row(const HistoryEntry& entry) {
    // Blocking itemChanged keeps setItem from triggering one recount per cell; callers that need
    // the runs label updated call entries_changed themselves.
    const QSignalBlocker quiet(entries_);
    const int row = entries_->rowCount();
    entries_->insertRow(row);
    entries_->setItem(row, 0, new QTableWidgetItem(qstr(entry.name)));
    // What is kept is the text written by compact_number, not the double: read_entries parses that
    // text again on Compute.
    entries_->setItem(row, 1, new QTableWidgetItem(qstr(compact_number(entry.activity_Bq_per_g))));
}

// Stops at the first bad row with one error box naming it by its 1-based number, so the user fixes
// rows one at a time; an empty table is refused too.
std::optional<std::vector<HistoryEntry>> OverTimeWindow::read_entries() {
    std::vector<HistoryEntry> entries;
    for (int row = 0; row < entries_->rowCount(); ++row) {
        const QTableWidgetItem* name = entries_->item(row, 0);
        const QTableWidgetItem* value = entries_->item(row, 1);
        const QString name_text = name != nullptr ? name->text().trimmed() : QString();
        const std::optional<std::size_t> nuclide =
            find_nuclide_ignoring_case(name_text.toStdString());
        if (!nuclide) {
            dialogs_.error(kInvalidInputTitle, "Entry " + std::to_string(row + 1) + ": \"" +
                                                   name_text.toStdString() +
                                                   "\" is no nuclide of the decay data");
            return std::nullopt;
        }
        const std::optional<double> activity =
            positive_number(value != nullptr ? value->text() : QString());
        if (!activity) {
            dialogs_.error(kInvalidInputTitle,
                           "Entry " + std::to_string(row + 1) + " (" + name_text.toStdString() +
                               "): the activity must be a positive number of Bq/g, such as 2.5e9");
            return std::nullopt;
        }
        // The name is stored with the decay data's own spelling, so "pu-241" typed in any case
        // becomes the catalogue's name, and the sameness test in compute compares those names.
        entries.push_back({std::string(decay_nuclides()[*nuclide].name), *activity});
    }
    if (entries.empty()) {
        dialogs_.error(kInvalidInputTitle, "Add at least one nuclide with its activity");
        return std::nullopt;
    }
    return entries;
}

// Unlike read_entries it never shows an error: a row without both cells, an unknown name or a bad
// activity is just left out of the count.
void OverTimeWindow::entries_changed() {
    // What Compute will run: the alpha emitters of the chains, each with the report's runs.
    std::vector<HistoryEntry> entries;
    for (int row = 0; row < entries_->rowCount(); ++row) {
        const QTableWidgetItem* name = entries_->item(row, 0);
        const QTableWidgetItem* value = entries_->item(row, 1);
        if (name == nullptr || value == nullptr) continue;
        const std::optional<double> activity = positive_number(value->text());
        if (activity && find_nuclide_ignoring_case(name->text().trimmed().toStdString()))
            entries.push_back({name->text().trimmed().toStdString(), *activity});
    }
    const DoseHistory::Plan plan = DoseHistory::plan(entries, setup_);
    const std::vector<HistoryEmitter>& emitters = plan.emitters;
    // With no emitter found, the label says so and gives no run count.
    if (emitters.empty()) {
        runs_->setText(QStringLiteral("No alpha emitter of the catalogue in these chains yet."));
        return;
    }
    std::string list;
    // At most twelve names are listed: with 15 emitters the first 12 appear followed by ", …",
    // while the count in front still says 15.
    for (std::size_t i = 0; i < emitters.size() && i < 12; ++i)
        list += (i > 0 ? ", " : "") + emitters[i].name;
    if (emitters.size() > 12) list += ", …";
    runs_->setText(qstr(std::to_string(emitters.size()) + " alpha emitters to follow (" + list +
                        "): " + std::to_string(plan.runs.size()) + " model runs of " +
                        grouped_decays(setup_.decays) + " decays."));
}

// Returns whether a row was added; on refusal both fields keep what was typed so it can be
// corrected, and on success they are cleared and the runs are recounted.
bool OverTimeWindow::add_entry() {
    const std::string name = nuclide_->text().trimmed().toStdString();
    const std::optional<std::size_t> nuclide = find_nuclide_ignoring_case(name);
    // Stable nuclides are refused here, as they are absent from the completer.
    if (!nuclide || decay_nuclides()[*nuclide].stable) {
        dialogs_.error(kInvalidInputTitle,
                       "\"" + name + "\" is no radioactive nuclide of the decay data");
        return false;
    }
    const std::optional<double> activity = positive_number(activity_->text());
    if (!activity) {
        dialogs_.error(kInvalidInputTitle,
                       "The activity must be a positive number of Bq/g, such as 3.5e10");
        return false;
    }
    put_entry_row({std::string(decay_nuclides()[*nuclide].name), *activity});
    nuclide_->clear();
    activity_->clear();
    entries_changed();
    return true;
}

void OverTimeWindow::remove_selected() {
    const QModelIndexList rows = entries_->selectionModel()->selectedRows();
    std::vector<int> order;
    for (const QModelIndex& index : rows) order.push_back(index.row());
    // Rows are removed from the highest index down, so each removal leaves the indices still to
    // remove unchanged: selected rows 1 and 3 go as 3, then 1.
    std::sort(order.rbegin(), order.rend());
    for (const int row : order) entries_->removeRow(row);
    // The recount is called explicitly after the removals.
    entries_changed();
}

// Returns false only when the entries or times are refused; true means the table was redrawn or a
// run was started, whose result arrives later in the done callback.
bool OverTimeWindow::compute() {
    const std::optional<std::vector<HistoryEntry>> entries = read_entries();
    if (!entries) return false;
    const TimeListParse times = parse_time_list(times_->text().toStdString());
    if (!times.error.empty()) {
        dialogs_.error(kInvalidInputTitle, "Times after discharge: " + times.error);
        return false;
    }
    // Same means the same names in the same order with equal activities: "2.5e9" and "2.50e9"
    // parse to the same double and count as the same, while swapping two rows forces a new run.
    const bool same =
        history_ && entries->size() == history_entries_.size() &&
        std::equal(entries->begin(), entries->end(), history_entries_.begin(),
                   [](const HistoryEntry& a, const HistoryEntry& b) {
                       return a.name == b.name && a.activity_Bq_per_g == b.activity_Bq_per_g;
                   });
    if (same) {
        // Only the times changed: the stored history is evaluated at the new times without running
        // the models again.
        show_times(times.times_s);
        return true;
    }
    const DoseHistory::Plan plan = DoseHistory::plan(*entries, setup_);
    // The result slot and the error text are shared through pointers, so they outlive compute's
    // return and are seen by both the worker lambda and the done callback.
    auto history = std::make_shared<std::optional<DoseHistory>>();
    auto error = std::make_shared<std::string>();
    // Disabled until the done callback, so a second Compute cannot start while a run is under way.
    compute_button_->setEnabled(false);
    start_solve(
        this, run_labels(plan.runs, plan.emitters.size()),
        [history, error, entries = *entries, setup = setup_](const ReportRunOptions& options) {
            ReportRunOptions quiet = options;
            quiet.trace = nullptr;
            *history = DoseHistory::compute(entries, setup, quiet, error.get());
        },
        [this, history, error, entries = *entries, shown = times.times_s](bool ran,
                                                                          std::exception_ptr) {
            compute_button_->setEnabled(true);
            // A cancelled run (ran false) shows nothing; a finished run without a history shows
            // the message that DoseHistory::compute left in error, if any. In both cases the
            // history already on screen stays.
            if (!ran || !*history) {
                if (ran && !error->empty()) dialogs_.error(kInvalidInputTitle, *error);
                return;
            }
            // The entries are stored beside the history so that the next Compute can tell whether
            // only the times differ.
            history_ = std::move(*history);
            history_entries_ = entries;
            ++model_runs_;
            // Shows the times parsed when Compute was pressed, not whatever the field holds when
            // the run ends.
            show_times(shown);
        });
    return true;
}

// Stores the times that show_history, show_table and save_pressed all read, then redraws plots and
// table.
void OverTimeWindow::show_times(const std::vector<double>& times_s) {
    shown_times_ = times_s;
    show_history();
    save_button_->setEnabled(true);
}

// Needs history_ set; called only from show_times, after a history has been taken.
void OverTimeWindow::show_history() {
    const DoseHistory& h = *history_;
    const auto [t1, t2] = plot_range(shown_times_);
    // The curves are sampled at kCurvePoints times across the plot range, then converted from
    // seconds to years for the x axis.
    const HistoryCurves c = history_curves(h, t1, t2, kCurvePoints);
    std::vector<double> years(c.t_s.size());
    for (std::size_t i = 0; i < years.size(); ++i) years[i] = c.t_s[i] / kSecondsPerYear;
    const QString unit = qstr(setup_.unit);

    // New plots each time: the view history and the legend start from the new curves.
    delete rate_plot_;
    delete dose_plot_;
    rate_plot_ = new PlotView(dialogs_, PlotView::Toolbar::shown);
    rate_plot_->setObjectName(QStringLiteral("rate_plot"));
    rate_plot_->set_figure_size(5.5, 4.5, 90);
    rate_plot_->set_grid(QColor("grey"), Qt::DotLine, 0.5, false);
    rate_plot_->add_line(years, c.Tot, Qt::black, 2, QStringLiteral("Total dose rate"));
    // main_emitters is handed kMostLines and kMainShare; loop index i is the rank and picks the
    // colour, while main[i] indexes the emitter's curve and name.
    const std::vector<std::size_t> main = main_emitters(c, kMostLines, kMainShare);
    for (std::size_t i = 0; i < main.size(); ++i) {
        rate_plot_->add_line(years, c.Tot_by_emitter[main[i]], kLineColours[i], 1,
                             qstr(h.emitters()[main[i]].name));
    }
    // The alpha activity, in Bq/g, is on the right axis, so it does not rescale the dose-rate
    // axis.
    rate_plot_->add_line(years, c.total_alpha, Qt::gray, 1.5,
                         QStringLiteral("Alpha activity (right axis)"), PlotView::YAxis::right);
    rate_plot_->set_title(QStringLiteral("Dose rate and alpha activity"));
    rate_plot_->set_x_label(QStringLiteral("Time after discharge (years)"));
    rate_plot_->set_y_label(QStringLiteral("Dose rate (") + unit + QStringLiteral(")"));
    rate_plot_->set_right_y_label(QStringLiteral("Alpha activity (Bq/g)"));
    rate_plot_->set_log_axes(true, true);
    // A nuclide that grows in from nothing starts many decades down: the axis shows the decades
    // that carry the dose rate.
    rate_plot_->set_log_y_decades(kShownDecades);
    // Up to eight entries: in any corner they would hide the lines, which fill the plot area.
    rate_plot_->set_legend_below(3);

    dose_plot_ = new PlotView(dialogs_, PlotView::Toolbar::shown);
    dose_plot_->setObjectName(QStringLiteral("dose_plot"));
    dose_plot_->set_figure_size(5.5, 4.5, 90);
    dose_plot_->set_grid(QColor("grey"), Qt::DotLine, 0.5, false);
    // The legend names the curve's start as the first curve time in years, written in the same
    // four-digit exponent form as the table.
    dose_plot_->add_line(years, c.cumulative_Gy, Qt::black, 2,
                         QStringLiteral("Dose to ") + water_text(setup_) + QStringLiteral(" since ") +
                             sci(years.front()) + QStringLiteral(" y"));
    dose_plot_->set_title(QStringLiteral("Cumulative dose"));
    dose_plot_->set_x_label(QStringLiteral("Time after discharge (years)"));
    dose_plot_->set_y_label(QStringLiteral("Dose (Gy)"));
    dose_plot_->set_log_axes(true, true);
    // Its one long entry hides part of the rising curve in every corner of a narrow plot.
    dose_plot_->set_legend_below(1);
    // The placeholder is needed only until the first result; it is nulled so a later call's delete
    // does nothing.
    delete placeholder_;
    placeholder_ = nullptr;
    values_->show();
    for (PlotView* plot : {rate_plot_, dose_plot_}) {
        // The history has no bands to show.
        plot->set_bands_button_visible(false);
        plots_->layout()->addWidget(plot);
        // Each plot gets the model and method note under its title, with no geometry text.
        show_model_note(*plot, setup_.model, {}, method_of(setup_));
        plot->draw();
    }
    show_table();
}

// Writes one row for each shown time, in the order given; doses and H2O2 are counted from the
// first shown time, so the first row's dose is taken from that time to itself.
void OverTimeWindow::show_table() {
    const DoseHistory& h = *history_;
    const QString unit = qstr(setup_.unit);
    // The table: the values at each requested time, the dose counted from the first.
    // Headings in two lines, so that the eight columns fit the window's width.
    const QStringList headers = {
        QStringLiteral("Time\n(y)"),
        QStringLiteral("Alpha activity\n(Bq/g)"),
        QStringLiteral("Total dose rate\n(") + unit + QStringLiteral(")"),
        QStringLiteral("\n± 1σ"),
        QStringLiteral("Mean dose rate\n") +
            (is_crack(setup_) ? QStringLiteral("in the crack")
                                                : QStringLiteral("within 30 μm")) +
            QStringLiteral(" (") + unit + QStringLiteral(")"),
        QStringLiteral("Dose to it since\nthe first time (Gy)"),
        QStringLiteral("H₂O₂\n(mol m⁻² per ") + unit.mid(3) + QStringLiteral(")"),
        QStringLiteral("H₂O₂ since the first\ntime (mol m⁻²)")};
    values_->clear();
    values_->setColumnCount(static_cast<int>(headers.size()));
    values_->setHorizontalHeaderLabels(headers);
    values_->setRowCount(static_cast<int>(shown_times_.size()));
    // H2O2, the oxidant that drives the fuel's dissolution.
    std::size_t h2o2 = 0;
    // Finds the H2O2 entry of G_VALUES by name; if several match, the last one is used, and with
    // none index 0 is used.
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        if (std::string_view(G_VALUES[i].name) == "H2O2") h2o2 = i;
    std::vector<std::string> unfollowed;
    for (std::size_t r = 0; r < shown_times_.size(); ++r) {
        const HistoryPoint p = h.at(shown_times_[r]);
        const HistoryDose d = h.between(shown_times_.front(), shown_times_[r]);
        const double values[] = {shown_times_[r] / kSecondsPerYear,
                                 p.total_alpha,
                                 p.Tot,
                                 p.Tot_err,
                                 p.Avg,
                                 d.Avg_Gy,
                                 p.surface_radiolysis[h2o2],
                                 d.surface_mol_per_m2[h2o2]};
        for (int col = 0; col < static_cast<int>(std::size(values)); ++col) {
            auto* item = new QTableWidgetItem(sci(values[col]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            values_->setItem(static_cast<int>(r), col, item);
        }
        // Collects each unfollowed emitter once across all rows, in the order first seen, for the
        // note under the inputs.
        for (const UnfollowedAlpha& u : p.unfollowed)
            if (std::find(unfollowed.begin(), unfollowed.end(), u.name) == unfollowed.end())
                unfollowed.push_back(u.name);
    }
    values_->resizeColumnsToContents();
    std::string list;
    for (const std::string& name : unfollowed) list += (list.empty() ? "" : ", ") + name;
    unfollowed_->setText(
        qstr("Alpha emitters without a catalogue energy, counted in the alpha "
             "activity but not in the dose: " +
             list + "."));
    // The warning is shown only when at least one shown time has an unfollowed emitter, and hidden
    // again after a Compute without one.
    unfollowed_->setVisible(!list.empty());
}

void OverTimeWindow::save_pressed() {
    if (!history_) return;
    // The proposed file name carries the model and method suffix, so saved tables of different
    // models do not share a default name.
    const std::optional<std::string> path = dialogs_.save_file_name(
        "Save the table over time",
        "history" + std::string(model_file_suffix(setup_.model, method_of(setup_))) + ".csv",
        kCsvFilter);
    if (!path) return;
    std::string why;
    // Writes the history at the shown times; a failed write is reported with the reason write_text
    // returns, and the window stays as it was.
    if (!write_text(*path, history_csv(*history_, shown_times_), &why))
        dialogs_.error(kSaveFailedTitle, "Could not save \"" + *path + "\": " + why);
}

// The action belongs to the report; each trigger opens a new window from the entries and setup
// copied when the action was made, so later edits in the report do not reach it. dialogs is
// captured by reference and has to outlive the report.
QAction* over_time_action(QWidget* report, Dialogs& dialogs, const std::vector<Entry>& entries,
                          const HistorySetup& setup) {
    auto* action = new QAction(QStringLiteral("Over time…"), report);
    action->setObjectName(QStringLiteral("over_time"));
    action->setToolTip(
        QStringLiteral("Over time…: the dose rate of these entries as they decay after discharge"));
    QObject::connect(action, &QAction::triggered, report, [report, &dialogs, entries, setup] {
        auto* window = new OverTimeWindow(dialogs, report, history_entries(entries), setup);
        window->show();
    });
    return action;
}

}  // namespace kelvarin

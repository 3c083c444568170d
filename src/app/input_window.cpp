// Input window base: its entries, Log, session files, and the parts both windows are built from.
#include "app/input_window.hpp"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <limits>

#include "app/widgets/place_layout.hpp"
#include "app/widgets/screen_fit.hpp"
#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/typed_values.hpp"
#include "model/models.hpp"
#include "reports/csv_export.hpp"
#include "model/run/random.hpp"

namespace kelvarin {

namespace {

// Point size that text_font gives every caption, heading and log area; Caption::fit_to_width
// starts from it each time and only shrinks.
constexpr int kTextPointSize = 12;  // captions, headings and the log text area
// Floor of the shrinking in Caption::fit_to_width: from 12 points in 0.5 steps the loop tries at
// most 12, 11.5, …, 8.0, and a caption still too wide at 8 points keeps that size.
constexpr double kSmallestFittedPointSize = 8.0;

// A session of 100 entries is a few kilobytes; a larger file is no session or table, and is
// refused before it is read whole.
constexpr qint64 kLargestEntriesFile = 1 << 20;

// What the open dialog offers: sessions and tables together first, as the user looks for either.
constexpr const char* kEntriesFilters =
    "Sessions and tables (*.json *.csv);;Sessions (*.json);;Tables (*.csv);;All Files (*)";

// Each of these texts goes to one TypedField in make_typed_fields, beside the check that decides
// whether the typed text is in error.
constexpr const char* kActivityExpected =
    "The activity to log, in the chosen unit: any positive number, with a decimal point "
    "(2.5, 1e3, 1500). The slider beside sets whole numbers from 0 to 1000.";
constexpr const char* kDecaysExpected =
    "Thousands of decays to simulate: a whole number from 1 to 1000000000. The slider beside "
    "sets 1 to 100.";
// Two decimals because the energy slider counts hundredths of a MeV: make_typed_fields shows a
// slider step count as steps / 100.0, so 548 steps read 5.48.
constexpr const char* kEnergyExpected =
    "The average energy of an entry given by it (Isotope \"Avg E\"), in MeV: a number from 0 "
    "to 10 with at most two decimals (5.48), as the slider beside sets it.";
constexpr const char* kWidthExpected =
    "Crack width in μm: a whole number from 0 to 100, as the slider beside sets it.";
constexpr const char* kRadiusExpected =
    "Particle radius in μm: a whole number from 0 to 50, as the slider above sets it; a radius "
    "chosen in the radius menu takes its place.";
// The upper bound is the largest std::uint64_t, the type of the seed the models take.
constexpr const char* kSeedExpected =
    "Seed of the random draws: empty for a fresh seed at each Solve, or a whole number from 0 "
    "to 18446744073709551615, which repeats a run exactly.";

// Any kind other than planar is named spherical.
std::string kind_name(WindowKind kind) {
    return kind == WindowKind::planar ? "planar" : "spherical";
}

/// Why `value` does not fit `slider`, naming the session's `field`; empty when it fits.
std::string beyond(const char* field, std::int64_t value, const LabelledSlider& slider) {
    // Checks against the slider's own range, so a session's limits follow whatever range the
    // window gave the slider; for example geometry_um 120 on a 0 to 100 slider gives: its
    // "geometry_um" 120 is outside 0 to 100.
    const QSlider& s = *slider.slider();
    if (value >= s.minimum() && value <= s.maximum()) return {};
    return "its \"" + std::string(field) + "\" " + std::to_string(value) + " is outside " +
           std::to_string(s.minimum()) + " to " + std::to_string(s.maximum());
}

// Keeps the widget's family and style and changes only the size.
QFont text_font(const QWidget* w) {
    QFont font = w->font();
    font.setPointSize(kTextPointSize);
    return font;
}

// Window colours the widget's own background, which Qt paints only with auto-fill on; Button and
// Base whiten push buttons and editable areas.
void paint_white(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    w->setPalette(palette);
}

}  // namespace

// columns and lines only shape sizeHint; the area itself grows and shrinks with its layout.
LogTextArea::LogTextArea(int columns, int lines, QWidget* parent)
    : QPlainTextEdit(parent), columns_(columns), lines_(lines) {
    // The text is what the entries are; typing into it would show entries that are not there.
    setReadOnly(true);
    setFont(text_font(this));
    // Always on, so the width sizeHint reserves for the bar is always taken and wrapping does not
    // shift when the text first outgrows the area.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QSize LogTextArea::sizeHint() const {
    // Character cells are measured on "0", as terminals and text editors size their windows.
    const QFontMetrics metrics(font());
    // Frame and document margin count on both sides of each direction.
    const int margins = 2 * (frameWidth() + int(document()->documentMargin()));
    // For example 40 columns of an 8-pixel "0" give 320 pixels, plus the margins and the scroll
    // bar's width.
    return {columns_ * metrics.horizontalAdvance(QLatin1Char('0')) + margins +
                verticalScrollBar()->sizeHint().width(),
            lines_ * metrics.lineSpacing() + margins};
}

Caption::Caption(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFont(text_font(this));
    setAlignment(Qt::AlignCenter);
    paint_white(this);
}

// Refits after every resize, once QLabel has handled the event.
void Caption::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit_to_width();
}

// Starts again from the full text size each time, so a caption shrunk in a narrow window grows
// back when the window widens.
void Caption::fit_to_width() {
    QFont font = text_font(this);
    const auto widest = [&] {
        const QFontMetrics metrics(font);
        int w = 0;
        // A multi-line caption is as wide as its widest line.
        for (const QString& line : text().split(QLatin1Char('\n')))
            w = std::max(w, metrics.horizontalAdvance(line));
        return w;
    };
    while (widest() > width() && font.pointSizeF() > kSmallestFittedPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    // Sets the font only when it differs, so an unchanged caption is not relaid out.
    if (font != this->font()) setFont(font);
}

// Parent plus Qt::Window makes a separate top-level window that master owns; place_layout sizes
// the contents for the design size and fit_to_screen then fits the window to the screen.
InputWindow::InputWindow(AppContext& context, QWidget* master, WindowKind kind, QSize size,
                         QSize minimum_size)
    : QWidget(master, Qt::Window), context_(context), master_(master), entries_(kind) {
    // Closing deletes the window, so no pointer to it may be kept past its close.
    setAttribute(Qt::WA_DeleteOnClose);
    place_layout(this, size)->set_minimum_content_size(minimum_size);
    fit_to_screen(this, size);
}

// NaN when the text does not parse; log rejects such text first, so NaN never reaches a log line.
double InputWindow::activity_value() const {
    return typed_activity(activity_field_->text_utf8())
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

// 0 when the text does not parse, a count the decay field itself never accepts.
std::int64_t InputWindow::decay_value() const {
    return typed_decays(decay_field_->text_utf8()).value_or(0);
}

// A geometry field in error gives 0 rather than the slider's last accepted position.
int InputWindow::geometry_value() const {
    return geometry_field_->in_error() ? 0 : geometry_slider_->value();
}

void InputWindow::log() {
    // Text that is no number gets its own message, rather than a log line that reads "nan".
    const std::string typed = activity_field_->text_utf8();
    if (!typed_activity(typed)) {
        context_.dialogs.error(kInvalidInputTitle, activity_text_message(typed));
        return;
    }
    // The energy slider stands where the last accepted text put it, which is not what the field
    // shows.
    if (isotope_text() == kAvgEOption && energy_field_->in_error()) {
        context_.dialogs.error(kInvalidInputTitle,
                               energy_text_message(energy_slider_->slider()->maximum()));
        return;
    }
    // Each message entries_.log returns gets its own error box; the console and the log area are
    // refreshed afterwards in any case.
    for (const std::string& message : entries_.log(log_entry(*this)))
        context_.dialogs.error(kInvalidInputTitle, message);
    context_.console << log_console_lines(entries_.inventory());
    entries_changed();
}

void InputWindow::solve() {
    const TypedSeed typed = typed_seed(seed_field_->text_utf8());
    if (!typed.valid) {
        context_.dialogs.error(kInvalidInputTitle, kSeedMessage);
        return;
    }
    // window_study checks the rest of the window against the logged entries; its message says what
    // is wrong.
    const WindowStudy read = window_study(kind(), *this, entries_.entries());
    if (!read.study) {
        context_.dialogs.error(kInvalidInputTitle, read.message);
        return;
    }
    Study study = *read.study;
    // The seed is fixed here, so that the report can repeat the draws with the other model.
    study.seed = typed.seed ? *typed.seed : drawn_seed();
    open_report(study);
}

// The sliders must exist already: each field binds to one, and the energy and geometry checks
// capture the slider maxima as they are now.
void InputWindow::make_typed_fields() {
    activity_field_ = new TypedField(
        [](std::string_view text) {
            // Parsing alone is not enough: 0 and negative activities stay in error.
            const auto v = typed_activity(text);
            return v && *v > 0;
        },
        QString::fromUtf8(kActivityExpected));
    activity_field_->bind(activity_slider_,
                          [](std::string_view text) { return *typed_activity(text); });
    decay_field_ =
        new TypedField([](std::string_view text) { return typed_decays(text).has_value(); },
                       QString::fromUtf8(kDecaysExpected));
    decay_field_->bind(decay_slider_,
                       [](std::string_view text) { return double(*typed_decays(text)); });
    const int energy_steps = energy_slider_->slider()->maximum();
    energy_field_ = new TypedField(
        [energy_steps](std::string_view text) {
            return typed_energy_steps(text, energy_steps).has_value();
        },
        QString::fromUtf8(kEnergyExpected));
    energy_field_->bind(
        energy_slider_,
        [energy_steps](std::string_view text) {
            return double(*typed_energy_steps(text, energy_steps));
        },
        [](int steps) { return QString::fromStdString(plain_number(steps / 100.0)); });
    const int most_um = geometry_slider_->slider()->maximum();
    geometry_field_ = new TypedField(
        [most_um](std::string_view text) { return typed_micrometres(text, most_um).has_value(); },
        QString::fromUtf8(kind() == WindowKind::planar ? kWidthExpected : kRadiusExpected));
    geometry_field_->bind(geometry_slider_, [most_um](std::string_view text) {
        return double(*typed_micrometres(text, most_um));
    });
    seed_field_ = new TypedField([](std::string_view text) { return typed_seed(text).valid; },
                                 QString::fromUtf8(kSeedExpected));
    // An empty field, shown as "fresh", makes solve draw a new seed.
    seed_field_->setPlaceholderText(QStringLiteral("fresh"));
}

// Order matters: the fields first, then the actions, which the buttons below forward to;
// log_button_, solve_button_ and log_area_ must already be made by the window that calls this.
void InputWindow::make_everyday_parts() {
    make_typed_fields();
    // One action per command, serving its button and its shortcut.
    log_action_ = new_action("Log", QKeySequence(Qt::CTRL | Qt::Key_L),
                             QStringLiteral("Logs the chosen isotope and activity"));
    solve_action_ = new_action("Solve", QKeySequence(Qt::CTRL | Qt::Key_Return),
                               QStringLiteral("Runs the report of the logged entries"));
    remove_last_action_ = new_action("Remove last", QKeySequence(Qt::CTRL | Qt::Key_Z),
                                     QStringLiteral("Removes the last entry from the log"));
    clear_action_ = new_action("Clear", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace),
                               QStringLiteral("Removes every entry from the log"));
    save_entries_action_ = new_action("Save entries…", QKeySequence::Save,
                                      QStringLiteral("Saves the entries and settings"));
    open_entries_action_ = new_action("Open entries…", QKeySequence::Open,
                                      QStringLiteral("Opens a session file or a table"));
    connect(log_action_, &QAction::triggered, this, [this] { log(); });
    connect(solve_action_, &QAction::triggered, this, [this] { solve(); });
    connect(remove_last_action_, &QAction::triggered, this, [this] {
        entries_.remove_last();
        entries_changed();
    });
    connect(clear_action_, &QAction::triggered, this, [this] {
        entries_.clear();
        entries_changed();
    });
    connect(save_entries_action_, &QAction::triggered, this, &InputWindow::save_entries);
    connect(open_entries_action_, &QAction::triggered, this, &InputWindow::open_entries);

    remove_last_button_ = white_button(QStringLiteral("Remove last"));
    clear_button_ = white_button(QStringLiteral("Clear"));
    for (const auto& [button, action] :
         {std::pair{log_button_, log_action_}, std::pair{solve_button_, solve_action_},
          std::pair{remove_last_button_, remove_last_action_},
          std::pair{clear_button_, clear_action_}}) {
        button->setToolTip(action->toolTip());
        // A click triggers the action, so button and shortcut run the same handler.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    }

    entries_button_ = white_button(QStringLiteral("Entries"));
    entries_button_->setToolTip(
        QStringLiteral("Save the entries and settings to a session file, or open a session file "
                       "or a table of nuclide,value,unit rows"));
    auto* menu = new QMenu(entries_button_);
    menu->addAction(save_entries_action_);
    menu->addAction(open_entries_action_);
    entries_button_->setMenu(menu);
    entries_changed();
}

// WindowShortcut with addAction makes the shortcut work anywhere in this window but not in others;
// the tooltip ends with the platform's key text, such as "(Ctrl+L)".
QAction* InputWindow::new_action(const char* text, const QKeySequence& keys, const QString& tip) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                       QStringLiteral(")"));
    addAction(action);
    return action;
}

// Rewrites the whole log text, then scrolls to the end so the newest entry shows; Remove last and
// Clear are enabled, as actions and buttons, only while there are entries.
void InputWindow::entries_changed() {
    log_area_->setPlainText(QString::fromStdString(entries_.text()));
    log_area_->verticalScrollBar()->setValue(log_area_->verticalScrollBar()->maximum());
    const bool any = !entries_.entries().empty();
    for (QAction* action : {remove_last_action_, clear_action_}) action->setEnabled(any);
    remove_last_button_->setEnabled(any);
    clear_button_->setEnabled(any);
}

void InputWindow::save_entries() {
    Dialogs& dialogs = context_.dialogs;
    // What the file would say must be what Solve would run, so fields in error are not saved.
    const auto decays = typed_decays(decay_field_->text_utf8());
    if (!decays) {
        dialogs.error(kInvalidInputTitle, kDecaysMessage);
        return;
    }
    const TypedSeed seed = typed_seed(seed_field_->text_utf8());
    if (!seed.valid) {
        dialogs.error(kInvalidInputTitle, kSeedMessage);
        return;
    }
    Session session;
    session.window = kind();
    session.entries = entries_of(entries_.entries());
    session.energy_slider = energy_slider_->value();
    session.decays_thousands = *decays;
    session.dose_unit = dose_unit_text();
    session.geometry_um = geometry_value();
    // The crack choice is stored as a flag: value 1 means true.
    session.crack = crack_value() == 1;
    const std::string radius = radius_text();
    // The radius menu's prompt is stored as an empty string, since no radius was chosen.
    session.radius_menu = radius == kRadiusPrompt ? std::string() : radius;
    // Text that names no model falls back to the default choice; a method is written only for the
    // reference model.
    const ModelChoice choice = model_choice(model_text()).value_or(ModelChoice{});
    session.model = choice.model;
    if (choice.model == Model::reference) session.method = choice.method;
    session.seed = seed.seed;

    const auto path = dialogs.save_file_name(
        "Save the entries and settings",
        kind() == WindowKind::planar ? "Planar_entries.json" : "Spherical_entries.json",
        kSessionFilter);
    // A cancelled dialog saves nothing and shows no error.
    if (!path) return;
    std::string why;
    if (!write_text(*path, session_json(session), &why))
        dialogs.error(kSaveFailedTitle, "Could not save \"" + *path + "\": " + why);
}

void InputWindow::open_entries() {
    Dialogs& dialogs = context_.dialogs;
    const auto path = dialogs.open_file_name("Open entries", kEntriesFilters);
    if (!path) return;
    const auto refuse = [&](const std::string& why) {
        dialogs.error(kOpenFailedTitle, "Could not open \"" + *path + "\":\n" + why);
    };
    QFile file(QString::fromStdString(*path));
    // refuse returns void, so "return refuse(...)" shows the box and leaves.
    if (!file.open(QIODevice::ReadOnly)) return refuse(file.errorString().toStdString());
    // Read up to one byte past the limit, so that a file without a size (a device) is bounded too.
    const QByteArray bytes = file.read(kLargestEntriesFile + 1);
    if (file.error() != QFileDevice::NoError) return refuse(file.errorString().toStdString());
    // At most limit + 1 bytes were read, so more than the limit means the file is too large,
    // whatever its reported size.
    if (bytes.size() > kLargestEntriesFile)
        return refuse("it is larger than a session or a table of 100 entries can be");

    const SessionRead read =
        read_session(std::string_view(bytes.constData(), std::size_t(bytes.size())), kind());
    if (!read.session) return refuse(read.error);
    const std::string why = take_session(*read.session, read.table);
    if (!why.empty()) return refuse(why);
    dialogs.opened(*path);
}

std::string InputWindow::take_session(const Session& s, bool entries_only) {
    // Every setting is checked before anything changes, so that a refused file changes nothing.
    if (!entries_only) {
        // A session saved by the other kind of window is refused whole rather than taken in part.
        if (s.window != kind()) {
            return "it is a session of a " + kind_name(s.window) +
                   " input window; open it in one of those";
        }
        for (const std::string& why :
             {beyond("energy_slider", s.energy_slider, *energy_slider_),
              beyond("geometry_um", s.geometry_um, *geometry_slider_), check_own_settings(s)}) {
            if (!why.empty()) return why;
        }
        // The same range decay_value's parser admits, checked here because the field's text is set
        // directly below.
        if (s.decays_thousands < 1 || s.decays_thousands > kMaxDecayThousands) {
            return "its \"decays_thousands\" " + std::to_string(s.decays_thousands) +
                   " is outside 1 to " + std::to_string(kMaxDecayThousands);
        }
    }
    entries_.replace(s.entries);
    entries_changed();
    // The menus show the last entry, as after its Log, so that Solve finds them chosen.
    if (!s.entries.empty()) {
        // choose is given the text the entry was logged with, so the menus show that entry's
        // isotope and unit.
        isotope_menu_->choose(s.entries.back().isotope_text);
        unit_menu_->choose(s.entries.back().unit_text);
    }
    if (entries_only) return {};

    energy_slider_->set_value(s.energy_slider);
    geometry_slider_->set_value(s.geometry_um);
    decay_field_->setText(QString::number(s.decays_thousands));
    dose_unit_menu_->choose(s.dose_unit);
    // A session without a method gets the model's default method.
    model_menu_->choose(model_method_label(s.model, s.method.value_or(default_method(s.model))));
    // A session without a seed leaves the field empty, so Solve draws a fresh one.
    seed_field_->setText(s.seed ? QString::number(*s.seed) : QString());
    // The window's own settings, checked beforehand by check_own_settings, are taken last.
    take_own_settings(s);
    return {};
}

// The frame has no parent until a layout or widget takes it.
QFrame* InputWindow::white_frame(int border_px) {
    auto* frame = new QFrame;
    paint_white(frame);
    // A flat border shows nothing but still keeps the placed contents inside it.
    frame->setContentsMargins(border_px, border_px, border_px, border_px);
    return frame;
}

// The menu starts on the fitted model, which a session or the user may change.
OptionMenu* InputWindow::new_model_menu() {
    auto* menu = new OptionMenu(kModelMethodLabels, model_label(Model::fitted));
    menu->setToolTip(QStringLiteral("The transport model the Solve runs"));
    return menu;
}

// The button has no parent until a layout takes it; paint_white keeps it white on the pictures
// behind.
QPushButton* InputWindow::white_button(const QString& text) {
    auto* button = new QPushButton(text);
    paint_white(button);
    return button;
}

}  // namespace kelvarin

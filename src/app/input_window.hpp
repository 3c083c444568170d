// What the planar and spherical input windows have in common: the controls that Log and Solve
// read, the window's own entries and its session files, and the window's parts.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "app/app_context.hpp"
#include "app/widgets/labelled_slider.hpp"
#include "app/widgets/option_menu.hpp"
#include "app/widgets/typed_field.hpp"
#include "app/window_study.hpp"
#include "inventory/entry_log.hpp"
#include "reports/session.hpp"

class QAction;
class QFrame;

namespace kelvarin {

/// The log text area: a scrolled multi-line text in the default family at 12 pt, which Log
/// appends to and the entries rewrite; read-only, its text can be selected and copied. Its
/// natural size is `columns` characters by `lines` lines.
class LogTextArea : public QPlainTextEdit {
  public:
    LogTextArea(int columns, int lines, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  private:
    int columns_;
    int lines_;
};

/// A caption or heading: text centred on white in the default family at 12 pt. When the text
/// is wider than the label's placed width, the point size steps down until it fits, so that a
/// caption is never cut off on displays that draw 12 pt larger than expected.
class Caption : public QLabel {
  public:
    explicit Caption(const QString& text, QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fit_to_width();
};

/// A top-level input window owned by the start window. It owns its entries: its Log and Solve
/// read its own controls and its own inventory, whatever other windows are open or were closed.
/// Its entries can be removed (the last, or all), saved with the window's settings to a session
/// file and replaced by those of a session file or a table. Subclasses build their controls in
/// their constructors.
class InputWindow : public QWidget, public InputControls {
    Q_OBJECT

  public:
    std::string isotope_text() const override { return isotope_menu_->current_text(); }
    std::string unit_text() const override { return unit_menu_->current_text(); }
    double activity_value() const override;
    int energy_value() const override { return energy_slider_->value(); }
    std::int64_t decay_value() const override;
    /// The geometry slider's value; 0, which Solve refuses, while the geometry field holds text
    /// it does not take.
    int geometry_value() const override;
    std::string dose_unit_text() const override { return dose_unit_menu_->current_text(); }
    std::string model_text() const override { return model_menu_->current_text(); }

    /// The kind that decides Log's texts.
    WindowKind kind() const { return entries_.kind(); }

    /// The window's entries: its inventory and Log.
    EntryLog& entries() { return entries_; }
    const EntryLog& entries() const { return entries_; }

    /// The window's controls, for its tests.
    OptionMenu* isotope_menu() const { return isotope_menu_; }
    OptionMenu* unit_menu() const { return unit_menu_; }
    OptionMenu* dose_unit_menu() const { return dose_unit_menu_; }
    /// The transport model: "Fitted (v1.1)" (the default) or "Reference data (ICRU 49)".
    OptionMenu* model_menu() const { return model_menu_; }
    LabelledSlider* activity_slider() const { return activity_slider_; }
    LabelledSlider* energy_slider() const { return energy_slider_; }
    LabelledSlider* decay_slider() const { return decay_slider_; }
    /// Crack width (planar) or particle radius (spherical) slider, μm.
    LabelledSlider* geometry_slider() const { return geometry_slider_; }
    LogTextArea* log_area() const { return log_area_; }
    QPushButton* log_button() const { return log_button_; }
    QPushButton* solve_button() const { return solve_button_; }
    /// The activity as typed, bound to the activity slider: any positive number in the unit.
    TypedField* activity_field() const { return activity_field_; }
    /// Thousands of decays as typed, bound to the decay slider: a whole number up to
    /// kMaxDecayThousands.
    TypedField* decay_field() const { return decay_field_; }
    /// The mean energy of an entry given by it (" Avg E "), in MeV as typed, bound to the energy
    /// slider: a number from 0 to 10 with at most two decimals, the slider's steps.
    TypedField* energy_field() const { return energy_field_; }
    /// The crack width (planar) or particle radius (spherical) in whole μm as typed, bound to
    /// the geometry slider, within its range.
    TypedField* geometry_field() const { return geometry_field_; }
    /// The seed of Solve's random draws: empty for a fresh seed, or a whole number that repeats
    /// a run exactly.
    TypedField* seed_field() const { return seed_field_; }
    /// Remove last and Clear, enabled while there are entries to remove.
    QPushButton* remove_last_button() const { return remove_last_button_; }
    QPushButton* clear_button() const { return clear_button_; }
    /// "Entries", whose menu holds Save entries… and Open entries….
    QPushButton* entries_button() const { return entries_button_; }
    /// The window's actions, each serving its button and its shortcut: Log (Ctrl+L), Solve
    /// (Ctrl+Return), Remove last (Ctrl+Z), Clear (Ctrl+Shift+Backspace), Save entries… (Ctrl+S)
    /// and Open entries… (Ctrl+O).
    QAction* log_action() const { return log_action_; }
    QAction* solve_action() const { return solve_action_; }
    QAction* remove_last_action() const { return remove_last_action_; }
    QAction* clear_action() const { return clear_action_; }
    QAction* save_entries_action() const { return save_entries_action_; }
    QAction* open_entries_action() const { return open_entries_action_; }

    /// Save entries…: the window's entries, sliders, menus, model and seed as a session file,
    /// written to the file the save dialog names. Refused with an error box while the decay or
    /// seed field holds text they do not take; a file that cannot be written gets a "Save
    /// failed" box.
    void save_entries();
    /// Open entries…: reads the file the open dialog names, a session (JSON) or a table of
    /// "nuclide,value,unit" rows, and replaces the window's entries by its entries, and for a
    /// session its settings too; the isotope and unit menus then show the last entry's. A file that
    /// cannot be read, an entry that Log would refuse or a setting beyond the window's controls
    /// refuses the whole file with one "Open failed" box, changing nothing.
    void open_entries();

  protected:
    /// `size` is the drawing area that gives the window its size; on a screen too small for it
    /// the window opens smaller, and below `minimum_size`, where its controls and texts would
    /// overlap, its contents scroll.
    InputWindow(AppContext& context, QWidget* master, WindowKind kind, QSize size,
                QSize minimum_size);

    /// Log of this window: its own controls, energy slider and entries. Activity text that is
    /// no number, and for an entry given by its mean energy energy text that the energy field
    /// does not take, are refused with an error box before Log reads anything; each message of a
    /// refused entry gets its box; every Log writes the inventory to the console.
    void log();
    /// Solve: the seed field (a fresh seed below 2^53 when empty), then the window read into a
    /// study (window_study), whose refusal gets its box; a study that passes goes to
    /// open_report().
    void solve();
    /// Opens the kind's report window for `study` (valid, seeded) and starts its models.
    virtual void open_report(const Study& study) = 0;
    /// Makes the typed fields, Remove last, Clear, the Entries menu and the window's actions,
    /// and connects them; the sliders and the Log and Solve buttons must exist. Subclasses call
    /// it before placing those parts.
    void make_everyday_parts();
    /// Makes the fields in which activity, decays, energy, width or radius and seed are typed,
    /// each bound to its slider.
    void make_typed_fields();
    /// Sets the parts of a subclass's own (crack box, radius menu) from `session`, after
    /// check_own_settings passed it.
    virtual void take_own_settings(const Session& session) = 0;
    /// Why `session`'s settings for a subclass's own parts are refused; empty when they fit.
    virtual std::string check_own_settings(const Session& session) const = 0;

    AppContext& context_;
    QWidget* master_;

    // Common parts, made by the subclasses in the order of their layout tables.
    static QFrame* white_frame(int border_px);
    static QPushButton* white_button(const QString& text);
    /// The Model menu, on the fitted model.
    static OptionMenu* new_model_menu();
    OptionMenu* isotope_menu_ = nullptr;
    OptionMenu* unit_menu_ = nullptr;
    OptionMenu* dose_unit_menu_ = nullptr;
    OptionMenu* model_menu_ = nullptr;
    LabelledSlider* activity_slider_ = nullptr;
    LabelledSlider* energy_slider_ = nullptr;
    LabelledSlider* decay_slider_ = nullptr;
    LabelledSlider* geometry_slider_ = nullptr;
    LogTextArea* log_area_ = nullptr;
    QPushButton* log_button_ = nullptr;
    QPushButton* solve_button_ = nullptr;
    TypedField* activity_field_ = nullptr;
    TypedField* decay_field_ = nullptr;
    TypedField* energy_field_ = nullptr;
    TypedField* geometry_field_ = nullptr;
    TypedField* seed_field_ = nullptr;
    QPushButton* remove_last_button_ = nullptr;
    QPushButton* clear_button_ = nullptr;
    QPushButton* entries_button_ = nullptr;
    QAction* log_action_ = nullptr;
    QAction* solve_action_ = nullptr;
    QAction* remove_last_action_ = nullptr;
    QAction* clear_action_ = nullptr;
    QAction* save_entries_action_ = nullptr;
    QAction* open_entries_action_ = nullptr;

  private:
    /// Shows the entries' lines in the log text area, and enables Remove last and Clear while
    /// there are entries.
    void entries_changed();
    QAction* new_action(const char* text, const QKeySequence& keys, const QString& tip);
    /// Takes `session` into the window, as Open entries does with a file's (only the entries when
    /// `entries_only`). Returns why it was refused, changing nothing; empty when it was taken.
    std::string take_session(const Session& session, bool entries_only);

    EntryLog entries_;
};

/// Captions of the typed fields of both input windows.
inline constexpr const char* kActivityFieldCaption = "Activity:";
inline constexpr const char* kSeedFieldCaption = "Seed:";

/// Text of the energy caption of both input windows.
inline constexpr const char* kEnergyCaption =
    "Avg E: the slider beside sets the\naverage energy; step = 0.01 MeV";

}  // namespace kelvarin

// What the planar and spherical input windows have in common: the controls that Log and Solve
// read, the window's own entries, and the window's parts.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "app/app_context.hpp"
#include "app/widgets/labelled_slider.hpp"
#include "app/widgets/option_menu.hpp"
#include "inventory/entry_log.hpp"

class QFrame;

namespace kelvarin {

/// The log text area: a scrolled multi-line text in the default family at 12 pt, which Log
/// appends to and the user may type into; nothing reads it back. Its natural size is
/// `columns` characters by `lines` lines.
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
/// Subclasses build their controls in their constructors.
class InputWindow : public QWidget, public InputControls {
    Q_OBJECT

  public:
    std::string isotope_text() const override { return isotope_menu_->current_text(); }
    std::string unit_text() const override { return unit_menu_->current_text(); }
    double activity_value() const override { return activity_slider_->value(); }
    std::int64_t decay_value() const override { return decay_slider_->value(); }
    int geometry_value() const override { return geometry_slider_->value(); }
    std::string dose_unit_text() const override { return dose_unit_menu_->current_text(); }
    std::string model_text() const override { return model_menu_->current_text(); }
    void append_log(const std::string& line) override;
    void set_log(const std::string& text) override;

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

  protected:
    /// `size` is the drawing area that gives the window its size; on a screen too small for it
    /// the window opens smaller, and below `minimum_size`, where its controls and texts would
    /// overlap, its contents scroll.
    InputWindow(AppContext& context, QWidget* master, WindowKind kind, QSize size,
                QSize minimum_size);

    /// Log of this window: its own controls, energy slider and entries.
    void log();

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

  private:
    EntryLog entries_;
};

/// Text of the energy caption of both input windows.
inline constexpr const char* kEnergyCaption =
    "Avg E: the slider beside sets the\naverage energy; step = 0.01 MeV";

}  // namespace kelvarin

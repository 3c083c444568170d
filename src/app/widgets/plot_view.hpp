// One line chart with its navigation toolbar, shared by the report windows.
#pragma once

#include "app/widgets/plot_text.hpp"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <qcustomplot.h>

class QAction;
class QIODevice;
class QKeyEvent;
class QLabel;
class QToolBar;
class QWheelEvent;

namespace kelvarin {

class Dialogs;
class ErrorBand;

/// Corner of the plot area that holds the legend.
enum class LegendCorner { upper_right, upper_left, lower_left, lower_right };

/// The commands of the navigation toolbar; each has one QAction that serves its button (where it
/// has one) and its keys. `bands` shows or hides the uncertainty bands of every line.
enum class NavCommand { home, back, forward, pan, zoom, save, grid, log_y, log_x, bands };

/// The file types "Save image" offers: a PNG at kImageDpi, fit for a paper, or a PDF, whose
/// lines and text stay sharp at any size. The name's extension decides; a name without one gets
/// ".png".
inline constexpr const char* kImageFilters = "PNG image, 300 dpi (*.png);;PDF document (*.pdf)";
/// Resolution of a saved PNG, dots per inch: the figure keeps its size in inches.
inline constexpr double kImageDpi = 300.0;

/// The visible part of the data: the ranges of the x and y axes.
struct PlotViewRange {
    QCPRange x;
    QCPRange y;
    QCPRange y2{};  ///< the right y axis, for plots that have one
    friend bool operator==(const PlotViewRange&, const PlotViewRange&) = default;
};

/// A line chart (QCustomPlot) with a navigation toolbar underneath: home, back, forward, pan,
/// zoom to rectangle, save image, grid, logarithmic y and x axes and "± 2σ" (the uncertainty
/// bands on or off), and a message area that reads out the cursor's data coordinates. The keys
/// that plotting users know drive the same actions (h, r or Home: home; c, Left or Backspace:
/// back; v or Right: forward; p: pan; o: zoom; s or Ctrl+S: save image; g: grid; l: logarithmic
/// y axis; k: logarithmic x axis; e: uncertainty bands), but only while the plot has the keyboard
/// focus, and only when the view has its toolbar or a key-press handler; each button's tool tip
/// names its key.
///
/// The mouse wheel over the plot belongs to the window: it scrolls a window that scrolls its
/// contents, as it does anywhere else in it. Ctrl with the wheel zooms the plot about the cursor
/// (in any mode), and each such zoom enters the view history.
///
/// Linear axes step by 1, 2 or 5 × 10ⁿ; every tick label is written in the C locale (a decimal
/// point, "1e+04"), as the program's files are, with the digits that tell it from its
/// neighbours.
///
/// A logarithmic axis leaves out the points it cannot place (x ≤ 0 along x; y ≤ 0 leaves a gap
/// along y) and spans the positive data; switched back before its view has moved, the linear
/// axis is the one it was, zero baseline included.
///
/// Build the figure with the setters and add_line, then call draw(): the first draw scales the
/// axes to the data and makes that view the home of the view history.
class PlotView : public QWidget {
    Q_OBJECT
  public:
    /// Whether the view has the navigation toolbar (and with it the key bindings).
    enum class Toolbar { shown, none };

    /// `dialogs` asks for the image file name and reports a failed save; it must outlive the view.
    explicit PlotView(Dialogs& dialogs, Toolbar toolbar = Toolbar::shown,
                      QWidget* parent = nullptr);
    ~PlotView() override;

    /// Natural size of the drawing area: `width_in` × `height_in` inches at `dpi` dots per inch
    /// (positive). Text sizes follow the dpi as printed points would; the plot is always drawn
    /// at the size the drawing area actually gets.
    void set_figure_size(double width_in, double height_in, int dpi);
    /// Grid lines at the major ticks of both axes, and with `minor` also at the minor ticks:
    /// colour, pen style and width in points (1/72 inch at the figure's dpi, so call
    /// set_figure_size first). A grid in the background's colour (white on white) draws nothing:
    /// it counts as hidden, and the grid action then shows it in kShownGridColour.
    void set_grid(const QColor& colour, Qt::PenStyle style, double width_pt, bool minor);
    /// Whether grid lines show: on, in a colour other than the background's.
    bool grid_shown() const;
    /// The colour the grid action shows a grid in whose own colour is the background's: a light
    /// grey, which shows on white without hiding the lines.
    static inline const QColor kShownGridColour{0xc0, 0xc0, 0xc0};
    /// The colour of that grid's lines at the minor ticks, lighter still.
    static inline const QColor kShownMinorGridColour{0xe2, 0xe2, 0xe2};
    /// The y axis a line is measured on: the left one, or a right one with its own scale for a
    /// second quantity.
    enum class YAxis { left, right };
    /// Adds one line through the points (x[i], y[i]); `x` and `y` have the same length. Width in
    /// points, as for the grid. Non-finite values leave a gap. An empty `legend` keeps the line
    /// out of the legend. A line on the right axis shows that axis with its ticks; both y axes
    /// are scaled to their own lines, pan and zoom together, and turn logarithmic together.
    void add_line(std::span<const double> x, std::span<const double> y, const QColor& colour,
                  double width_pt, const QString& legend, YAxis axis = YAxis::left);
    /// Adds a band of ± 2 standard errors around the line through (x[i], y[i]): `err` holds the
    /// standard error of each y, in the unit of y; the three spans have the same length. The
    /// band is the line's `colour` at low opacity, drawn under every line, never in the legend;
    /// a non-finite value leaves a gap. The axes are scaled to the lines alone, so a band never
    /// widens the home view. Shown unless the bands are switched off. Returns the band.
    ErrorBand* add_band(std::span<const double> x, std::span<const double> y,
                        std::span<const double> err, const QColor& colour);
    /// The bands, in the order added.
    const std::vector<ErrorBand*>& bands() const { return bands_; }
    /// Shows or hides every band of the plot, as the "± 2σ" action does (and checks it).
    void set_bands_visible(bool visible);
    /// Whether the bands are shown (the "± 2σ" action is checked); true at first.
    bool bands_visible() const;
    /// Shows the legend in the corner of the plot area where it covers the fewest stretches of
    /// the lines: `preferred` where it covers none (or where no corner covers fewer), otherwise
    /// the first of upper right, upper left, lower left and lower right that covers the least.
    /// Chosen again at every redraw, so that the legend keeps out of the way of the lines after
    /// a zoom, a pan or a change of scale.
    void set_legend_clear_of_lines(LegendCorner preferred);
    /// Moves the legend out of the plot area into a row under the x axis, its entries side by
    /// side in up to `columns` columns (then in further rows): for a legend too long to stand in
    /// a corner without hiding lines. The legend stays there.
    void set_legend_below(int columns);
    /// Shows or hides the "± 2σ" button of the toolbar (its key e stays), for a window that
    /// offers one button for the bands of several plots.
    void set_bands_button_visible(bool visible);
    /// Axis labels and title, shown as given (Unicode, such as "μm").
    void set_x_label(const QString& text);
    void set_y_label(const QString& text);
    void set_right_y_label(const QString& text);
    void set_title(const QString& text);
    /// Makes the x and y axes logarithmic or linear before the first draw, as pressing k and l
    /// would: for data that spans decades.
    void set_log_axes(bool x, bool y);
    /// Formats the y tick labels with a printf conversion of a double (such as "%1.0e").
    /// Returns false, leaving the labels as they were, when `format` is not one such conversion.
    bool set_y_tick_format(const QString& format);
    /// Fixes the lower end of the y axis at `lower` when the axes are scaled to the data; the
    /// upper end stays automatic. nullopt makes both ends automatic.
    void set_y_lower_limit(std::optional<double> lower);
    /// Lets a logarithmic y axis (each of them, with a right one) reach at most `decades`
    /// decades below the largest value it shows when it is scaled to the data, so that a line
    /// falling towards zero leaves the others room; the line still runs down to the axis's end.
    void set_log_y_decades(double decades);
    /// Draws the figure. The first call (and the first after add_line) scales the axes to the
    /// data, with a margin of 5 % of the data range on each free side, and starts the view
    /// history with that view as home.
    void draw();
    /// Scales the axes again to the lines that are shown (a hidden line takes no room), as the
    /// first draw does, and makes that view the home of a new view history: after a line was
    /// shown or hidden.
    void refit();

    /// The drawing area.
    QCustomPlot* canvas() const { return canvas_; }
    /// The navigation toolbar and its message area; nullptr without a toolbar.
    QToolBar* toolbar() const { return toolbar_; }
    QLabel* message() const { return message_; }
    /// The action of `command`.
    QAction* action(NavCommand command) const;

    /// The current view, and a new one put into the view history as a pan or zoom would.
    PlotViewRange view() const;
    void set_view(const PlotViewRange& view);
    /// Moves through the view history: to its first view, one back, one forward.
    void home();
    void back();
    void forward();

    /// Asks for a file name (offering `image_name` and kImageFilters, in a dialog titled with the
    /// plot's title, as "Save the plot “Dose rate profile” as an image") and writes the figure
    /// there.
    void save_figure();
    /// Writes the figure as it stands on the screen to `path`, in the format its suffix names:
    /// ".png" (also for a name without suffix, which gets ".png") at kImageDpi, the figure's
    /// size in inches kept, or ".pdf" at that size, in vector lines. The file is written beside
    /// `path` and renamed over it once whole. Reports an unknown suffix or a failed write in a
    /// "Save failed" box and returns false.
    bool save_image(const QString& path);
    /// The file name the save dialog offers: the title with blanks as underscores, and ".png".
    QString image_name() const;

    /// The standard key handling: triggers the action bound to the key of `event`. Returns
    /// whether a binding acted; a key without a binding changes nothing.
    bool handle_key(QKeyEvent* event);
    /// Replaces the standard key handling of key presses over the drawing area by `handler`,
    /// which receives every key press and may hand it on to handle_key(). An empty handler
    /// restores the standard handling. A view without toolbar has no key handling of its own:
    /// there a handler is the only thing that receives the keys (the plot then takes the
    /// keyboard focus when the mouse enters it), and an empty one turns the keys off again.
    void set_key_press_handler(std::function<void(QKeyEvent*)> handler);

    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create_actions();
    void create_toolbar();
    void update_mode();
    QAction* binding_for(const QKeyEvent& event) const;
    void toggle_grid();
    void show_grid(bool shown);
    void wheel(QWheelEvent* event);
    QSize figure_pixels() const;
    bool render_png(QIODevice& device);
    bool render_pdf(QIODevice& device);
    void show_bands(bool visible);
    bool keys_enabled() const;
    /// One line as given, and the graph that shows it.
    struct Line {
        QCPGraph* graph;
        QVector<double> x, y;
    };
    /// The ranges of an axis on each side of its last switch to logarithmic, so that a switch
    /// back gives the linear axis it was while the logarithmic view has not moved.
    struct LogRoundTrip {
        QCPRange linear;
        QCPRange log;
        int linear_precision = 6;  ///< the linear axis's digits in its tick labels
    };
    void toggle_log(QCPAxis* axis, NavCommand command);
    void align_legend(LegendCorner corner);
    void keep_legend_clear();
    int lines_covered(const QRectF& area) const;
    void show_line(const Line& line);
    std::optional<QCPRange> positive_range(const QCPAxis* axis) const;
    bool has_right_axis() const;
    void autoscale();
    void apply_view(const PlotViewRange& view);
    void push_view_if_changed();
    void show_cursor(const QPointF& position);
    QString mode_text() const;
    void apply_fonts();

    Dialogs& dialogs_;
    QCustomPlot* canvas_ = nullptr;
    QCPTextElement* title_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* message_ = nullptr;
    std::vector<QAction*> actions_;
    std::vector<Line> lines_;
    LegendCorner legend_corner_ = LegendCorner::upper_right;
    std::optional<LegendCorner> legend_preferred_;  ///< set while the legend avoids the lines
    bool legend_below_ = false;                     ///< under the x axis, out of the plot area
    QAction* bands_separator_ = nullptr;
    std::vector<ErrorBand*> bands_;
    LogRoundTrip x_trip_, y_trip_, y2_trip_;
    std::vector<PlotViewRange> history_;
    std::size_t history_pos_ = 0;
    bool needs_autoscale_ = true;
    std::optional<double> y_lower_;
    std::optional<double> log_y_decades_;
    QPen grid_pen_;            ///< the grid as the figure asks for it
    bool grid_minor_ = false;  ///< whether the figure's grid has lines at the minor ticks
    double dpi_ = 96.0;
    std::function<void(QKeyEvent*)> key_press_handler_;
    QSharedPointer<QCPAxisTicker> y_linear_ticker_;
    QSharedPointer<QCPAxisTicker> y_log_ticker_;
    QSharedPointer<QCPAxisTicker> x_linear_ticker_;
    QSharedPointer<QCPAxisTicker> x_log_ticker_;
    QSharedPointer<QCPAxisTicker> y2_linear_ticker_;
    QSharedPointer<QCPAxisTicker> y2_log_ticker_;
};

}  // namespace kelvarin

// Tk-style placement: each widget's top-centre at a relative position of its parent.
#pragma once

#include <QLayout>
#include <QList>
#include <QScrollBar>
#include <QSize>

#include <optional>

namespace kelvarin {

/// Where a placed widget stands and how big it is. The point (relx, rely) — fractions of the
/// parent's width and height — is where the widget's top-centre goes. Width and height are
/// relative (fractions of the parent's size), in pixels, or both added; with neither, the
/// widget keeps its natural size (its size hint).
struct Place {
    double relx = 0.0;
    double rely = 0.0;
    std::optional<double> relwidth;
    std::optional<double> relheight;
    std::optional<int> width;   ///< pixels
    std::optional<int> height;  ///< pixels
};

/// A layout that places its widgets by `Place`. Widgets placed later lie above earlier ones.
/// Its size hint is the size of the drawing area that gives the window its size.
///
/// It may have a smallest content size, below which its widgets would overlap: a parent
/// smaller than that lays them out at that size (in each direction where it is smaller) and
/// scrolls them, with scroll bars along its right and bottom edges and the mouse wheel.
class PlaceLayout : public QLayout {
  public:
    explicit PlaceLayout(QWidget* parent, QSize natural_size = {});
    ~PlaceLayout() override;

    /// The smallest size the widgets are laid out at (see the class); an empty size (the
    /// default) lets them follow the parent down to any size.
    void set_minimum_content_size(QSize size);
    QSize minimum_content_size() const { return minimum_content_; }

    /// The scroll bars, created with the minimum content size; shown only while the parent is
    /// smaller than it. nullptr without a minimum content size.
    QScrollBar* horizontal_scroll_bar() const { return h_bar_; }
    QScrollBar* vertical_scroll_bar() const { return v_bar_; }

    /// Adds `widget` (made a child of the layout's parent if it is not yet) at `place`, above
    /// every widget placed before it.
    void place(QWidget* widget, const Place& place);

    /// The geometry `place` gives a widget of natural size `hint` inside `area`.
    static QRect geometry_for(const Place& place, QSize hint, const QRect& area);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// The area the widgets are placed in, given the parent's area `rect`: `rect` itself, or a
    /// larger one shifted by the scroll bars, which it sets up.
    QRect content_area(const QRect& rect);

    struct Entry {
        QLayoutItem* item;
        Place place;
    };
    QList<Entry> entries_;
    QSize natural_size_;
    QSize minimum_content_;
    QScrollBar* h_bar_ = nullptr;
    QScrollBar* v_bar_ = nullptr;
    QWidget* corner_ = nullptr;  ///< fills the square between the two scroll bars
};

/// Places `widget` in `parent` by `place`, giving `parent` a PlaceLayout if it has none.
/// Returns the widget, so that construction and placement read as one line.
template <class W>
W* place(W* widget, QWidget* parent, const Place& place);

/// The PlaceLayout of `parent`, created (with `natural_size`) when it has none.
PlaceLayout* place_layout(QWidget* parent, QSize natural_size = {});

template <class W>
W* place(W* widget, QWidget* parent, const Place& p) {
    place_layout(parent)->place(widget, p);
    return widget;
}

}  // namespace kelvarin

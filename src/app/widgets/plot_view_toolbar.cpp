// The plot view's navigation toolbar: its actions with their keys and icons, and its buttons.
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <cmath>

#include "app/widgets/plot_view.hpp"

namespace kelvarin {
namespace {

QPixmap blank_icon() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void draw_arrow_head(QPainter& p, QPointF tip, QPointF direction) {
    const QPointF normal(-direction.y(), direction.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - 5 * direction + 4 * normal);
    head.lineTo(tip - 5 * direction - 4 * normal);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// Simple line drawings, so that the toolbar looks the same under every style.
QIcon nav_icon(NavCommand command) {
    QPixmap pixmap = blank_icon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (command) {
        case NavCommand::home:
            p.drawPolyline(QPolygonF{{QPointF(3, 12), QPointF(12, 3), QPointF(21, 12)}});
            p.drawPolyline(
                QPolygonF{{QPointF(6, 10), QPointF(6, 21), QPointF(18, 21), QPointF(18, 10)}});
            p.drawRect(QRectF(10, 14, 4, 7));
            break;
        case NavCommand::back:
            p.drawLine(QPointF(20, 12), QPointF(8, 12));
            draw_arrow_head(p, {3, 12}, {-1, 0});
            break;
        case NavCommand::forward:
            p.drawLine(QPointF(4, 12), QPointF(16, 12));
            draw_arrow_head(p, {21, 12}, {1, 0});
            break;
        case NavCommand::pan:
            p.drawLine(QPointF(12, 6), QPointF(12, 18));
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            draw_arrow_head(p, {12, 2}, {0, -1});
            draw_arrow_head(p, {12, 22}, {0, 1});
            draw_arrow_head(p, {2, 12}, {-1, 0});
            draw_arrow_head(p, {22, 12}, {1, 0});
            break;
        case NavCommand::zoom:
            p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
            p.setPen(QPen(QColor(40, 40, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(15, 15), QPointF(21, 21));
            break;
        case NavCommand::save:
            p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
            p.drawRect(QRectF(7, 3, 10, 6));
            p.drawRect(QRectF(6, 13, 12, 8));
            break;
        case NavCommand::grid:
            p.drawRect(QRectF(3, 3, 18, 18));
            p.setPen(QPen(QColor(40, 40, 40), 1.0));
            for (const double at : {9.0, 15.0}) {
                p.drawLine(QPointF(at, 3), QPointF(at, 21));
                p.drawLine(QPointF(3, at), QPointF(21, at));
            }
            break;
        case NavCommand::log_y:
        case NavCommand::log_x: {
            // An axis with the ticks of one decade, crowding towards its top (y) or its right
            // end (x), as a logarithmic scale draws them.
            const bool y = command == NavCommand::log_y;
            const auto at = [y](double along, double across) {
                return y ? QPointF(4 + across, 21 - along) : QPointF(3 + along, 20 - across);
            };
            p.drawLine(at(0, 0), at(18, 0));
            p.setPen(QPen(QColor(40, 40, 40), 1.2));
            for (int k = 1; k <= 10; ++k) {
                const double along = 18.0 * std::log10(k);
                const double length = k == 1 || k == 10 ? 8.0 : 4.5;
                p.drawLine(at(along, 0), at(along, length));
            }
            break;
        }
        case NavCommand::bands:
            return QIcon();  // its button shows its text
    }
    return QIcon(pixmap);
}

struct ActionInfo {
    NavCommand command;
    const char* text;
    const char* tip;
    std::array<const char*, 3> keys;
    bool checkable;
};

// The keys of each command; the first of each list is shown in the tool tip.
constexpr std::array<ActionInfo, 10> kActionInfos = {{
    {NavCommand::home, "Home", "Reset original view", {"H", "R", "Home"}, false},
    {NavCommand::back, "Back", "Back to previous view", {"C", "Left", "Backspace"}, false},
    {NavCommand::forward, "Forward", "Forward to next view", {"V", "Right", nullptr}, false},
    {NavCommand::pan, "Pan", "Left button pans", {"P", nullptr, nullptr}, true},
    {NavCommand::zoom, "Zoom", "Zoom to rectangle", {"O", nullptr, nullptr}, true},
    {NavCommand::save, "Save", "Save the figure", {"S", "Ctrl+S", nullptr}, false},
    {NavCommand::grid, "Grid", "Toggle the grid", {"G", nullptr, nullptr}, false},
    {NavCommand::log_y, "Log y", "Toggle a logarithmic y axis", {"L", nullptr, nullptr}, true},
    {NavCommand::log_x, "Log x", "Toggle a logarithmic x axis", {"K", nullptr, nullptr}, true},
    {NavCommand::bands,
     "± 2σ",
     "Show or hide the bands of ± 2 standard errors",
     {"E", nullptr, nullptr},
     true},
}};

}  // namespace

void PlotView::create_actions() {
    for (const ActionInfo& info : kActionInfos) {
        auto* action = new QAction(nav_icon(info.command), tr(info.text), this);
        QList<QKeySequence> keys;
        for (const char* key : info.keys) {
            if (key != nullptr) keys.append(QKeySequence(QString::fromLatin1(key)));
        }
        action->setShortcuts(keys);
        // Keys act only while the focus is on this plot (or its toolbar), never window-wide.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            tr(info.tip), keys.first().toString(QKeySequence::NativeText).toLower()));
        action->setCheckable(info.checkable);
        actions_.push_back(action);
    }
    connect(action(NavCommand::home), &QAction::triggered, this, &PlotView::home);
    connect(action(NavCommand::back), &QAction::triggered, this, &PlotView::back);
    connect(action(NavCommand::forward), &QAction::triggered, this, &PlotView::forward);
    connect(action(NavCommand::save), &QAction::triggered, this, &PlotView::save_figure);
    connect(action(NavCommand::grid), &QAction::triggered, this, &PlotView::toggle_grid);
    connect(action(NavCommand::log_y), &QAction::triggered, this,
            [this] { toggle_log(canvas_->yAxis, NavCommand::log_y); });
    connect(action(NavCommand::log_x), &QAction::triggered, this,
            [this] { toggle_log(canvas_->xAxis, NavCommand::log_x); });
    action(NavCommand::bands)->setChecked(true);
    connect(action(NavCommand::bands), &QAction::toggled, this, &PlotView::show_bands);
    // Pan and zoom are modes: at most one is on, and pressing the one that is on turns it off.
    connect(action(NavCommand::pan), &QAction::toggled, this, [this](bool on) {
        if (on) action(NavCommand::zoom)->setChecked(false);
        update_mode();
    });
    connect(action(NavCommand::zoom), &QAction::toggled, this, [this](bool on) {
        if (on) action(NavCommand::pan)->setChecked(false);
        update_mode();
    });
}

void PlotView::create_toolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("navigation_toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(24, 24));
    // Tight, so that every button and the read-out fit under a plot a third of a window wide.
    toolbar_->layout()->setSpacing(1);
    toolbar_->layout()->setContentsMargins(0, 0, 0, 0);
    toolbar_->setAutoFillBackground(true);
    toolbar_->setStyleSheet(
        QStringLiteral("QToolBar { background: white; border: none; }"
                       "QToolButton { background: white; border: none; padding: 2px; }"
                       "QToolButton:hover { background: #e8e8e8; }"
                       "QToolButton:checked { background: #d0d0d0; }"));
    for (NavCommand command : {NavCommand::home, NavCommand::back, NavCommand::forward}) {
        toolbar_->addAction(action(command));
    }
    toolbar_->addSeparator();
    toolbar_->addAction(action(NavCommand::pan));
    toolbar_->addAction(action(NavCommand::zoom));
    toolbar_->addSeparator();
    toolbar_->addAction(action(NavCommand::save));
    toolbar_->addSeparator();
    for (NavCommand command : {NavCommand::grid, NavCommand::log_y, NavCommand::log_x}) {
        toolbar_->addAction(action(command));
    }
    bands_separator_ = toolbar_->addSeparator();
    toolbar_->addAction(action(NavCommand::bands));
    if (auto* button =
            qobject_cast<QToolButton*>(toolbar_->widgetForAction(action(NavCommand::bands)))) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setObjectName(QStringLiteral("bands_button"));
    }
    // The commands without a button still need the view as a place for their keys.
    for (QAction* a : actions_) addAction(a);

    auto* spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer->setStyleSheet(QStringLiteral("background: white;"));
    toolbar_->addWidget(spacer);
    message_ = new QLabel(toolbar_);
    message_->setObjectName(QStringLiteral("navigation_message"));
    message_->setStyleSheet(QStringLiteral("background: white; padding-right: 16px;"));
    message_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a read-out such as "x=12.3 y=4.5e-09" without the toolbar changing as it does.
    message_->setMinimumWidth(130);
    toolbar_->addWidget(message_);
    // Buttons never take the focus away from the plot, where the keys act.
    for (QWidget* child : toolbar_->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

QAction* PlotView::action(NavCommand command) const {
    return actions_.at(static_cast<std::size_t>(command));
}

void PlotView::set_bands_button_visible(bool visible) {
    if (toolbar_ == nullptr) return;
    // The key stays: the view's key handling triggers the action whether it shows or not.
    action(NavCommand::bands)->setVisible(visible);
    bands_separator_->setVisible(visible);
}

}  // namespace kelvarin

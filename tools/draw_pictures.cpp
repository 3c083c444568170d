// Draws the four pictures of the desktop windows: the start picture, the backgrounds of the two
// input windows and the particle-size picture. Run `kelvarin_draw_pictures <folder>`; the
// pictures committed in assets/ are its output. Everything is drawn with fixed geometry and the
// DejaVu fonts, so a redraw gives the same pictures.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// ---- palette -------------------------------------------------------------------------------
const QColor kNight(11, 24, 41);     // start picture, top
const QColor kNightLow(22, 44, 70);  // start picture, bottom
const QColor kBand(17, 38, 64);      // header bands of the input windows
const QColor kBandLow(30, 62, 99);
const QColor kPaper(236, 241, 246);  // input window background
const QColor kPaperLow(214, 223, 233);
const QColor kFrame(43, 76, 111);  // frame around the panels
const QColor kFuel(92, 96, 104);   // UO2, hatched
const QColor kFuelHatch(150, 156, 166);
const QColor kWater(120, 178, 224);
const QColor kWaterDeep(58, 124, 186);
const QColor kTrack(240, 110, 40);  // alpha tracks
const QColor kPeak(255, 214, 90);   // Bragg peak at a track's end
const QColor kAccent(240, 140, 60);
const QColor kSky(158, 203, 255);  // light text on dark ground

// ---- physics the pictures show ---------------------------------------------------------------
// CSDA range of a 5.5 MeV alpha (Am-241's, near the middle of the catalogue's energies), μm:
// in water 42 (the program's fit H2O_range; ASTAR gives 43.4), in UO₂ 13 (UO2_range).
constexpr double kWaterRangeUm = 42.0;

QFont font(int pixels, bool bold = false, bool serif = false) {
    QFont f(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void text_at(QPainter& p, const QPointF& centre_baseline, const QString& text, const QFont& f,
             const QColor& colour) {
    p.setFont(f);
    p.setPen(colour);
    const double w = QFontMetricsF(f).horizontalAdvance(text);
    p.drawText(QPointF(centre_baseline.x() - w / 2, centre_baseline.y()), text);
}

void text_left(QPainter& p, const QPointF& baseline, const QString& text, const QFont& f,
               const QColor& colour) {
    p.setFont(f);
    p.setPen(colour);
    p.drawText(baseline, text);
}

/// Fills `shape` as fuel: dark grey with diagonal hatching, as a section drawing shows a solid.
void fuel(QPainter& p, const QPainterPath& shape, double spacing = 7.0) {
    p.save();
    p.fillPath(shape, kFuel);
    p.setClipPath(shape);
    p.setPen(QPen(kFuelHatch, 1.0));
    const QRectF r = shape.boundingRect();
    for (double x = r.left() - r.height(); x < r.right(); x += spacing)
        p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
    p.restore();
    p.save();
    p.setPen(QPen(kFuel.darker(150), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

void fuel(QPainter& p, const QRectF& r, double spacing = 7.0) {
    QPainterPath path;
    path.addRect(r);
    fuel(p, path, spacing);
}

/// Fills `shape` as water: a blue that deepens away from the light.
void water(QPainter& p, const QPainterPath& shape, bool horizontal = true) {
    const QRectF r = shape.boundingRect();
    QLinearGradient g(r.topLeft(), horizontal ? r.topRight() : r.bottomLeft());
    g.setColorAt(0.0, kWater);
    g.setColorAt(1.0, kWaterDeep);
    p.fillPath(shape, g);
}

void water(QPainter& p, const QRectF& r, bool horizontal = true) {
    QPainterPath path;
    path.addRect(r);
    water(p, path, horizontal);
}

/// An alpha track from `from` to `to`: thin where the particle is fast, widening towards the
/// end where the stopping power peaks, and a bright Bragg peak at the end.
void track(QPainter& p, const QPointF& from, const QPointF& to, double scale = 1.0) {
    p.save();
    constexpr int kPieces = 10;
    for (int i = 0; i < kPieces; ++i) {
        const double a = double(i) / kPieces;
        const double b = double(i + 1) / kPieces;
        const QPointF s = from + (to - from) * a;
        const QPointF e = from + (to - from) * b;
        p.setPen(QPen(kTrack, scale * (0.8 + 2.2 * b * b), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s, e);
    }
    QRadialGradient glow(to, 7.0 * scale);
    glow.setColorAt(0.0, kPeak);
    glow.setColorAt(0.45, QColor(kPeak.red(), kPeak.green(), kPeak.blue(), 160));
    glow.setColorAt(1.0, QColor(kPeak.red(), kPeak.green(), kPeak.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(to, 7.0 * scale, 7.0 * scale);
    p.setBrush(kPeak);
    p.drawEllipse(to, 2.2 * scale, 2.2 * scale);
    p.restore();
}

QPointF polar(const QPointF& centre, double r, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(r * std::cos(a), -r * std::sin(a));
}

/// A faint square grid, like the paper of a recorder chart.
void grid(QPainter& p, const QRect& area, int minor, int major, const QColor& ink) {
    p.save();
    QColor light = ink;
    light.setAlpha(ink.alpha() / 2);
    for (int x = area.left(); x <= area.right(); x += minor) {
        p.setPen(QPen((x - area.left()) % major == 0 ? ink : light, 1.0));
        p.drawLine(x, area.top(), x, area.bottom());
    }
    for (int y = area.top(); y <= area.bottom(); y += minor) {
        p.setPen(QPen((y - area.top()) % major == 0 ? ink : light, 1.0));
        p.drawLine(area.left(), y, area.right(), y);
    }
    p.restore();
}

void rounded_panel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& edge) {
    p.save();
    p.setBrush(fill);
    p.setPen(QPen(edge, 1.5));
    p.drawRoundedRect(r, 10, 10);
    p.restore();
}

/// A dimension line with arrow heads between two points and a label above its middle.
void dimension(QPainter& p, const QPointF& a, const QPointF& b, const QString& label,
               const QColor& colour, int pixels = 13) {
    p.save();
    p.setPen(QPen(colour, 1.2));
    p.setBrush(colour);
    p.drawLine(a, b);
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
        QPolygonF head;
        head << tip << tip + dir * 7 + n * 3 << tip + dir * 7 - n * 3;
        p.drawPolygon(head);
    }
    p.restore();
    text_at(p, (a + b) / 2 - QPointF(0, 5), label, font(pixels), colour);
}

// ---- the start picture ---------------------------------------------------------------------

/// Left diagram: a flat fuel surface against water, and below it a crack between two fuels.
void planar_panel(QPainter& p, double cx) {
    const QRectF panel(cx - 130, 138, 260, 287);
    rounded_panel(p, panel, QColor(255, 255, 255, 16), QColor(111, 168, 220));
    text_at(p, {cx, 164}, QStringLiteral("Flat surface or crack"), font(19, true), Qt::white);

    // Flat surface: fuel on the left, water on the right, tracks leaving the surface.
    const QRectF fuel_r(cx - 112, 178, 80, 92);
    const QRectF water_r(cx - 32, 178, 144, 92);
    fuel(p, fuel_r);
    water(p, water_r);
    const double sx = fuel_r.right();
    const double tracks[][4] = {{-14, 192, 74, 186},
                                {-6, 206, 104, 224},
                                {-22, 228, 62, 206},
                                {-10, 246, 90, 258},
                                {-4, 262, 44, 244}};
    p.save();
    p.setClipRect(fuel_r.united(water_r));
    for (const auto& t : tracks) track(p, {sx + t[0], t[1]}, {sx + t[2], t[3]}, 0.9);
    p.restore();
    text_at(p, {fuel_r.center().x(), fuel_r.bottom() - 8}, QStringLiteral("UO₂"), font(14, true),
            Qt::white);
    text_at(p, {water_r.right() - 26, water_r.bottom() - 8}, QStringLiteral("H₂O"), font(14, true),
            Qt::white);
    text_at(p, {cx, 290}, QStringLiteral("planar fuel surface"), font(14), kSky);

    // Crack: water between two fuel walls; some tracks reach the far wall.
    const QRectF left_wall(cx - 112, 302, 78, 72);
    const QRectF gap(cx - 34, 302, 68, 72);
    const QRectF right_wall(cx + 34, 302, 78, 72);
    fuel(p, left_wall);
    water(p, gap);
    fuel(p, right_wall);
    track(p, {gap.left() - 10, 318}, {gap.left() + 56, 330}, 0.9);
    track(p, {gap.left() - 6, 344}, {gap.right(), 338}, 0.9);
    track(p, {gap.left() - 14, 362}, {gap.left() + 40, 368}, 0.9);
    track(p, {gap.right() + 8, 324}, {gap.right() - 48, 314}, 0.9);
    dimension(p, {gap.left(), 310}, {gap.right(), 310}, QString(), Qt::white);
    text_at(p, {cx, 326}, QStringLiteral("w"), font(14, true), Qt::white);
    text_at(p, {cx, 394}, QStringLiteral("water-filled crack of width w"), font(14), kSky);
    text_at(p, {cx, 417}, QStringLiteral("Planar and crack model  ▼"), font(15, true), kAccent);
}

/// Right diagram: a fuel particle of radius R in water, with radial tracks and 0.1 μm shells.
void spherical_panel(QPainter& p, double cx) {
    const QRectF panel(cx - 130, 138, 260, 287);
    rounded_panel(p, panel, QColor(255, 255, 255, 16), QColor(111, 168, 220));
    text_at(p, {cx, 164}, QStringLiteral("Spherical fuel particle"), font(19, true), Qt::white);

    const QRectF pool(cx - 112, 178, 224, 196);
    QPainterPath pool_path;
    pool_path.addRoundedRect(pool, 6, 6);
    water(p, pool_path, false);
    const QPointF c(cx, 276);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (double r = 54; r <= 94; r += 8) p.drawEllipse(c, r, r);
    p.restore();
    for (int i = 0; i < 9; ++i) {
        const double angle = 12.0 + 40.0 * i;
        const double from = 18.0 + 9.0 * (i % 3);
        const double reach = 70.0 + 12.0 * ((i * 5) % 3);
        track(p, polar(c, from, angle), polar(c, reach, angle), 0.85);
    }
    QPainterPath particle;
    particle.addEllipse(c, 44, 44);
    fuel(p, particle, 6.0);
    // Tracks start inside the particle; draw their first stretch again over the fuel.
    p.save();
    p.setClipPath(particle);
    for (int i = 0; i < 9; ++i) {
        const double angle = 12.0 + 40.0 * i;
        const double from = 18.0 + 9.0 * (i % 3);
        p.setPen(QPen(kTrack, 1.0));
        p.drawLine(polar(c, from, angle), polar(c, 44, angle));
    }
    p.restore();
    dimension(p, c, polar(c, 44, -30), QString(), Qt::white);
    text_at(p, polar(c, 26, -62) + QPointF(0, 6), QStringLiteral("R"), font(15, true), Qt::white);
    text_at(p, {cx, 394}, QStringLiteral("dose in 0.1 μm water shells"), font(14), kSky);
    text_at(p, {cx, 417}, QStringLiteral("Spherical particle model  ▼"), font(15, true), kAccent);
}

/// Centre of the start picture: a dose-rate profile as the reports plot it.
void profile_chart(QPainter& p, const QRectF& plot) {
    const QRectF frame = plot.adjusted(-78, -58, 26, 62);
    rounded_panel(p, frame, QColor(5, 14, 26, 170), QColor(70, 110, 150));
    text_at(p, {plot.center().x(), plot.top() - 24},
            QStringLiteral("Alpha dose-rate profile in the water"), font(20, true), Qt::white);

    p.save();
    p.setPen(QPen(QColor(120, 150, 180, 70), 1.0, Qt::DotLine));
    // The axis runs a little past the range in water of a 5.5 MeV alpha.
    constexpr double kMaxUm = 50.0;
    constexpr int kTicks = 5;  // every 10 μm
    for (int i = 0; i <= kTicks; ++i) {
        const double x = plot.left() + plot.width() * i / kTicks;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (int j = 0; j <= 5; ++j) {
        const double y = plot.bottom() - plot.height() * j / 5.0;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(QPen(QColor(200, 215, 230), 1.5));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.restore();
    for (int i = 0; i <= kTicks; ++i) {
        const double x = plot.left() + plot.width() * i / kTicks;
        text_at(p, {x, plot.bottom() + 20}, QString::number(kMaxUm * i / kTicks), font(14), kSky);
    }
    text_at(p, {plot.center().x(), plot.bottom() + 46},
            QStringLiteral("Distance from the fuel surface (μm)"), font(15), kSky);
    p.save();
    p.translate(plot.left() - 30, plot.center().y());
    p.rotate(-90);
    text_at(p, {0, 0}, QStringLiteral("Dose rate (Gy/h)"), font(15), kSky);
    p.restore();

    // Planar surface: the dose falls as fewer alphas reach each depth, and none reaches past
    // the range in water of the most energetic ones, about 42 μm at 5.5 MeV (13 μm is their
    // range in UO₂); a particle's profile falls faster, since the flux also spreads over
    // growing shells.
    const auto planar = [](double x) {
        const double u = std::min(x / kWaterRangeUm, 1.0);
        return std::pow(1.0 - u, 1.7) * (1.0 + 0.35 * u);
    };
    const auto sphere = [&](double x) { return planar(x) * std::pow(5.0 / (5.0 + x), 2.0); };
    const auto curve = [&](auto f) {
        QPainterPath path;
        for (int k = 0; k <= 280; ++k) {
            const double x = kMaxUm * k / 280.0;
            const QPointF pt(plot.left() + plot.width() * x / kMaxUm,
                             plot.bottom() - plot.height() * 0.92 * f(x));
            k == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        return path;
    };
    p.save();
    QPainterPath area = curve(planar);
    area.lineTo(plot.bottomRight());
    area.lineTo(plot.bottomLeft());
    QLinearGradient shade(plot.topLeft(), plot.bottomLeft());
    shade.setColorAt(0, QColor(240, 110, 40, 90));
    shade.setColorAt(1, QColor(240, 110, 40, 10));
    p.fillPath(area, shade);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTrack, 3.0));
    p.drawPath(curve(planar));
    p.setPen(QPen(QColor(110, 200, 255), 2.5, Qt::DashLine));
    p.drawPath(curve(sphere));
    p.restore();

    const QPointF key(plot.right() - 230, plot.top() + 26);
    p.save();
    p.setPen(QPen(kTrack, 3.0));
    p.drawLine(key, key + QPointF(36, 0));
    p.setPen(QPen(QColor(110, 200, 255), 2.5, Qt::DashLine));
    p.drawLine(key + QPointF(0, 26), key + QPointF(36, 26));
    p.restore();
    text_left(p, key + QPointF(46, 5), QStringLiteral("flat fuel surface"), font(15), Qt::white);
    text_left(p, key + QPointF(46, 31), QStringLiteral("particle, R = 5 μm"), font(15), Qt::white);
}

QImage start_picture() {
    QImage image(1450, 875, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 875);
    sky.setColorAt(0, kNight);
    sky.setColorAt(1, kNightLow);
    p.fillRect(image.rect(), sky);
    grid(p, image.rect(), 25, 125, QColor(120, 170, 220, 22));

    text_at(p, {725, 104}, QStringLiteral("Kelvarin"), font(88, true), Qt::white);
    text_at(p, {725, 150}, QStringLiteral("Alpha dose rate to water at the surface of UO₂ fuel"),
            font(26), kSky);
    p.setPen(QPen(kAccent, 2.0));
    p.drawLine(QPointF(545, 172), QPointF(905, 172));
    text_at(p, {725, 204},
            QStringLiteral("Monte Carlo alpha transport  ·  74 alpha emitters  ·  "
                           "0.1 μm water layers  ·  radiolysis yields"),
            font(16), QColor(140, 168, 196));

    planar_panel(p, 145);      // above the left "Click here" at (0.1, 0.495)
    spherical_panel(p, 1247);  // above the right "Click here" at (0.86, 0.495)
    profile_chart(p, QRectF(470, 300, 540, 330));

    // Legend of the diagrams, along the foot of the picture.
    const double y = 800;
    fuel(p, QRectF(420, y - 14, 30, 18));
    text_left(p, {458, y}, QStringLiteral("UO₂ fuel"), font(15), kSky);
    water(p, QRectF(570, y - 14, 30, 18));
    text_left(p, {608, y}, QStringLiteral("water"), font(15), kSky);
    track(p, {700, y - 5}, {742, y - 5}, 0.9);
    text_left(p, {756, y}, QStringLiteral("alpha track and Bragg peak"), font(15), kSky);
    text_left(p, {1000, y}, QStringLiteral("- - -  0.1 μm shells"), font(15), kSky);
    text_at(p, {725, 850}, QStringLiteral("Kelvarin v1.1"), font(13), QColor(110, 138, 166));
    return image;
}

// ---- the input window backgrounds ----------------------------------------------------------

void header_band(QPainter& p, int width, int height, const QString& title,
                 const QString& subtitle) {
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0, kBand);
    band.setColorAt(1, kBandLow);
    p.fillRect(QRect(0, 0, width, height), band);
    grid(p, QRect(0, 0, width, height), 20, 100, QColor(150, 190, 230, 18));
    p.fillRect(QRect(0, height, width, 3), kAccent);
    text_at(p, {width / 2.0, height * 0.47}, title, font(34, true), Qt::white);
    text_at(p, {width / 2.0, height * 0.47 + 34}, subtitle, font(16), kSky);
}

void paper(QPainter& p, const QRect& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kPaper);
    g.setColorAt(1, kPaperLow);
    p.fillRect(r, g);
    grid(p, r, 20, 100, QColor(43, 76, 111, 22));
}

/// A frame 6 px outside the white panel at `panel`, with a soft shadow.
void panel_frame(QPainter& p, const QRect& panel) {
    p.save();
    p.fillRect(panel.adjusted(-2, 2, 10, 10), QColor(20, 40, 60, 40));
    p.fillRect(panel.adjusted(-6, -6, 6, 6), Qt::white);
    p.setPen(QPen(kFrame, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(panel.adjusted(-6, -6, 6, 6)));
    p.setPen(QPen(kAccent, 1.0));
    p.drawRect(QRectF(panel.adjusted(-2, -2, 2, 2)));
    p.restore();
}

void margin_caption(QPainter& p, double cx, double y, const QString& line1, const QString& line2) {
    text_at(p, {cx, y}, line1, font(13, true), kFrame);
    text_at(p, {cx, y + 17}, line2, font(13), kFrame);
}

QImage planar_background() {
    QImage image(830, 860, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paper(p, image.rect());
    header_band(p, 830, 150, QStringLiteral("Planar surface and crack"),
                QStringLiteral("Alpha dose rate into water at a flat UO₂ surface or across a "
                               "water-filled crack"));
    // The white panel of the window lies at x 145 to 685, y 189 to 808.
    panel_frame(p, QRect(145, 189, 540, 619));

    // Left margin: the surface, fuel against water, seen edge-on.
    fuel(p, QRectF(16, 260, 62, 420));
    water(p, QRectF(78, 260, 50, 420));
    for (int i = 0; i < 9; ++i) {
        const QPointF s(70 - 7 * (i % 3), 282 + 46 * i);
        track(p, s, polar(s, 36 + 8 * ((i * 2) % 3), 20 - 10 * (i % 5)), 0.8);
    }
    margin_caption(p, 72, 706, QStringLiteral("UO₂ | H₂O"), QStringLiteral("flat surface"));

    // Right margin: a crack, water between two fuel walls.
    fuel(p, QRectF(702, 260, 40, 420));
    water(p, QRectF(742, 260, 34, 420));
    fuel(p, QRectF(776, 260, 40, 420));
    for (int i = 0; i < 9; ++i) {
        const bool from_left = i % 2 == 0;
        const QPointF s(from_left ? 736 : 782, 280 + 46 * i);
        const double reach = 22 + 12 * (i % 3);
        track(p, s, s + QPointF(from_left ? reach : -reach, 6 - 4 * (i % 4)), 0.8);
    }
    dimension(p, {742, 252}, {776, 252}, QString(), kFrame);
    text_at(p, {759, 244}, QStringLiteral("w"), font(13, true), kFrame);
    margin_caption(p, 759, 706, QStringLiteral("crack"), QStringLiteral("of width w"));

    text_at(p, {415, 843}, QStringLiteral("Kelvarin v1.1  ·  planar and crack model"), font(13),
            kFrame);
    return image;
}

QImage spherical_background() {
    QImage image(1080, 860, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paper(p, image.rect());
    header_band(p, 1080, 124, QStringLiteral("Spherical fuel particle"),
                QStringLiteral("Alpha dose rate in the water around a UO₂ particle of radius R"));
    // The white panel of the window lies at x 189 to 891 from y 189 down past the bottom edge.
    panel_frame(p, QRect(189, 189, 702, 757));

    // Left margin: a particle in water with its tracks.
    const QPointF c(92, 420);
    QPainterPath pool;
    pool.addRoundedRect(QRectF(14, 300, 156, 240), 8, 8);
    water(p, pool, false);
    for (int i = 0; i < 10; ++i) {
        const double angle = 9.0 + 36.0 * i;
        track(p, polar(c, 20, angle), polar(c, 62 + 10 * (i % 2), angle), 0.8);
    }
    QPainterPath particle;
    particle.addEllipse(c, 34, 34);
    fuel(p, particle, 6.0);
    dimension(p, c, polar(c, 34, 200), QString(), Qt::white);
    text_at(p, polar(c, 17, 200) + QPointF(0, -4), QStringLiteral("R"), font(13, true), Qt::white);
    margin_caption(p, 92, 566, QStringLiteral("UO₂ particle"), QStringLiteral("in water"));

    // Right margin: the water shells around the particle in which the dose is scored.
    const QPointF s(988, 420);
    QPainterPath pool2;
    pool2.addRoundedRect(QRectF(910, 300, 156, 240), 8, 8);
    water(p, pool2, false);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.0, Qt::DashLine));
    for (double r = 30; r <= 72; r += 7) p.drawEllipse(s, r, r);
    p.restore();
    QPainterPath core;
    core.addEllipse(s, 24, 24);
    fuel(p, core, 6.0);
    margin_caption(p, 988, 566, QStringLiteral("0.1 μm shells"), QStringLiteral("dose per shell"));

    return image;
}

// ---- the particle-size picture ---------------------------------------------------------------

QImage particle_size_picture() {
    QImage image(500, 160, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    text_at(p, {250, 17}, QStringLiteral("Particle radius R against the alpha range in water"),
            font(13, true), kFrame);

    // Half-sections of three particles on one scale, each ringed by the ~42 μm that their alphas
    // travel in water. Only alphas born within their range in UO₂ (~13 μm) of the surface get
    // out: a small particle is all surface, a large one mostly shields itself.
    constexpr double kPxPerUm = 1.05;
    constexpr double kRangeUm = kWaterRangeUm;
    const double base = 132;
    const struct {
        double x;
        double R_um;
        const char* label;
    } particles[] = {{52, 2, "R = 2 μm"}, {156, 10, "R = 10 μm"}, {290, 30, "R = 30 μm"}};
    for (const auto& q : particles) {
        const QPointF c(q.x, base);
        const double R = q.R_um * kPxPerUm;
        const double reach = (q.R_um + kRangeUm) * kPxPerUm;
        QPainterPath halo;
        halo.moveTo(c + QPointF(-reach, 0));
        halo.arcTo(QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach), 180, -180);
        halo.closeSubpath();
        water(p, halo, false);
        for (int i = 0; i < 5; ++i) {
            const double angle = 18.0 + 36.0 * i;
            track(p, polar(c, std::max(R - 4.0, 0.0), angle), polar(c, reach - 2, angle), 0.55);
        }
        QPainterPath half;
        half.moveTo(c + QPointF(-R, 0));
        half.arcTo(QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R), 180, -180);
        half.closeSubpath();
        fuel(p, half, 4.0);
        text_at(p, {q.x, base + 20}, QString::fromUtf8(q.label), font(12), kFrame);
    }
    p.setPen(QPen(kFrame, 1.2));
    p.drawLine(QPointF(4, base), QPointF(368, base));

    // Key: the alpha range and a scale bar, both to the drawing's scale.
    const double kx = 380;
    track(p, {kx, 34}, {kx + kRangeUm * kPxPerUm, 34}, 0.6);
    text_left(p, {kx, 53}, QStringLiteral("α range in water"), font(11), kFrame);
    text_left(p, {kx, 67}, QStringLiteral("≈ 42 μm (5.5 MeV)"), font(11), kFrame);
    p.setPen(QPen(kFrame, 1.5));
    p.drawLine(QPointF(kx, 86), QPointF(kx + 10 * kPxPerUm, 86));
    p.drawLine(QPointF(kx, 82), QPointF(kx, 90));
    p.drawLine(QPointF(kx + 10 * kPxPerUm, 82), QPointF(kx + 10 * kPxPerUm, 90));
    text_left(p, {kx + 28, 91}, QStringLiteral("10 μm"), font(11), kFrame);
    fuel(p, QRectF(kx, 104, 18, 10), 4.0);
    text_left(p, {kx + 28, 114}, QStringLiteral("UO₂"), font(11), kFrame);
    water(p, QRectF(kx, 124, 18, 10));
    text_left(p, {kx + 28, 134}, QStringLiteral("water"), font(11), kFrame);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvarin_draw_pictures <folder>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::vector<std::pair<const char*, QImage>> pictures = {
        {"BCG.png", start_picture()},
        {"ps51.png", planar_background()},
        {"sp3.png", spherical_background()},
        {"Particle_size1.png", particle_size_picture()},
    };
    for (const auto& [name, image] : pictures) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

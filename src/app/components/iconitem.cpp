/*
 * Draws named line icons in one colour at any size. A table maps each name to a function that
 * draws on a 24 by 24 grid through the small Pen wrapper, and paint() looks the name up, scales
 * the grid to the item and sets the stroke before calling it. Setting a name or colour stores it,
 * emits the signal and asks for a repaint. The drawing functions rely on the pen and empty brush
 * that paint() leaves set, so any change they make to the painter has to be undone.
 */
#include "iconitem.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace orvane {

namespace {

// Drawing primitives on the 24-unit grid; the pen (stroke 2, round ends) is set by paint().
struct Pen {
    // Borrowed from paint() and valid only for that call.
    QPainter *p;

    void line(qreal x1, qreal y1, qreal x2, qreal y2) const { p->drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
    void polyline(std::initializer_list<QPointF> points) const
    {
        // Stays open: the last point is not joined to the first, unlike polygon().
        p->drawPolyline(std::data(points), int(points.size()));
    }
    void polygon(std::initializer_list<QPointF> points) const
    {
        p->drawPolygon(std::data(points), int(points.size()));
    }
    void circle(qreal cx, qreal cy, qreal r) const { p->drawEllipse(QPointF(cx, cy), r, r); }
    void roundRect(qreal x, qreal y, qreal w, qreal h, qreal r) const { p->drawRoundedRect(QRectF(x, y, w, h), r, r); }
    void path(const QPainterPath &path) const { p->drawPath(path); }
    // A filled dot, for the small marks of keys, palette wells and the like.
    void dot(qreal cx, qreal cy, qreal r = 1.15) const
    {
        // The fill takes the stroke colour and the outline is switched off, or the 2-unit stroke
        // would grow a 1.15 dot to a radius of 2.15. Restoring brings back the pen and empty brush
        // for the strokes that follow.
        p->save();
        p->setBrush(p->pen().color());
        p->setPen(Qt::NoPen);
        p->drawEllipse(QPointF(cx, cy), r, r);
        p->restore();
    }
};

// An arc of the circle around (cx, cy), angles in degrees counter-clockwise from 3 o'clock.
void arc(QPainterPath &path, qreal cx, qreal cy, qreal r, qreal start, qreal sweep)
{
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // Moves to the start of the arc first; arcTo() alone would draw a line to it from wherever the
    // path stood.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
}

QPainterPath eyeOutline()
{
    // The lower lid mirrors the upper one about y = 12: a control point at y 7.5 pairs with 16.5,
    // and 5 with 19. Both lids meet in a point at x 2 and x 22.
    QPainterPath eye;
    eye.moveTo(2, 12);
    eye.cubicTo(4.5, 7.5, 8, 5, 12, 5);
    eye.cubicTo(16, 5, 19.5, 7.5, 22, 12);
    eye.cubicTo(19.5, 16.5, 16, 19, 12, 19);
    eye.cubicTo(8, 19, 4.5, 16.5, 2, 12);
    return eye;
}

// An open tray at the bottom, shared by upload and download.
void tray(const Pen &d)
{
    QPainterPath t;
    t.moveTo(4, 15);
    t.lineTo(4, 19);
    // The control point sits on the square corner, which rounds it by 2 units.
    t.quadTo(4, 21, 6, 21);
    t.lineTo(18, 21);
    t.quadTo(20, 21, 20, 19);
    t.lineTo(20, 15);
    d.path(t);
}

using Drawing = std::function<void(const Pen &)>;

// Built on first use and kept for the whole run; names(), setName() and paint() all read this one
// table. Names match exactly, including case.
const QHash<QString, Drawing> &drawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("settings"),
         [](const Pen &d) {
             // Eight teeth: each a trapezoid from the body radius out to the tip radius.
             QPolygonF gear;
             // With half the stroke added, the tips reach 11.2 units from the centre, inside the
             // grid's 12.
             constexpr qreal body = 7.4, tip = 10.2;
             for (int i = 0; i < 8; ++i) {
                 const qreal a = i * 45.0;
                 // The first tooth has corners at -17, -9, 9 and 17 degrees. The next starts at 45
                 // - 17 = 28, so a straight 11-degree valley joins them, and eight teeth give 32
                 // points.
                 for (auto [r, da] : {std::pair{body, -17.0}, std::pair{tip, -9.0}, std::pair{tip, 9.0}, std::pair{body, 17.0}}) {
                     const qreal rad = (a + da) * M_PI / 180.0;
                     gear << QPointF(12 + r * std::cos(rad), 12 + r * std::sin(rad));
                 }
             }
             // Uses the painter directly, since Pen::polygon() takes only a fixed list of points.
             d.p->drawPolygon(gear);
             d.circle(12, 12, 3.2);
         }},
        {QStringLiteral("person"),
         [](const Pen &d) {
             d.circle(12, 7.5, 4);
             QPainterPath shoulders;
             shoulders.moveTo(5, 21);
             shoulders.lineTo(5, 19);
             // The box has its centre at (9, 19) and radius 4, so 180 degrees is (5, 19), where
             // the path already is. The negative sweep runs clockwise up to (9, 15); the second
             // arc mirrors it down to (19, 19).
             shoulders.arcTo(QRectF(5, 15, 8, 8), 180, -90);
             shoulders.lineTo(15, 15);
             shoulders.arcTo(QRectF(11, 15, 8, 8), 90, -90);
             shoulders.lineTo(19, 21);
             d.path(shoulders);
         }},
        {QStringLiteral("logout"),
         [](const Pen &d) {
             QPainterPath door;
             // The outline is left open on the right, between (9, 3) and (9, 21), and the arrow
             // leaves through that gap.
             door.moveTo(9, 21);
             door.lineTo(5, 21);
             door.quadTo(3, 21, 3, 19);
             door.lineTo(3, 5);
             door.quadTo(3, 3, 5, 3);
             door.lineTo(9, 3);
             d.path(door);
             d.polyline({{16, 17}, {21, 12}, {16, 7}});
             d.line(21, 12, 9, 12);
         }},
        {QStringLiteral("offline"),
         [](const Pen &d) {
             // Wi-Fi waves struck through: works without a network.
             QPainterPath waves;
             // Each start angle plus half its sweep is 90 (55 + 35, 50 + 40, 48 + 42), which keeps
             // the three waves centred above the dot. Change one number of a pair and the wave
             // tilts.
             arc(waves, 12, 20.5, 5, 55, 70);
             arc(waves, 12, 20.5, 10, 50, 80);
             arc(waves, 12, 20.5, 15, 48, 84);
             d.path(waves);
             d.dot(12, 19.6, 1.3);
             d.line(3, 3, 21, 21);
         }},
        {QStringLiteral("school"),
         [](const Pen &d) {
             d.polygon({{12, 4}, {22, 9}, {12, 14}, {2, 9}});
             QPainterPath cap;
             // At x = 6 the lower edge of the board is at y = 11, so starting at 11.2 makes the
             // cap look joined to it.
             cap.moveTo(6, 11.2);
             cap.lineTo(6, 16);
             cap.cubicTo(6, 17.8, 9, 19.5, 12, 19.5);
             cap.cubicTo(15, 19.5, 18, 17.8, 18, 16);
             cap.lineTo(18, 11.2);
             d.path(cap);
             d.line(22, 9, 22, 15);
         }},
        {QStringLiteral("bolt"),
         [](const Pen &d) { d.polygon({{13, 2}, {4, 14}, {12, 14}, {11, 22}, {20, 10}, {12, 10}}); }},
        {QStringLiteral("timer"),
         [](const Pen &d) {
             d.line(10, 2, 14, 2);
             d.line(12, 14, 15, 11);
             d.circle(12, 14, 8);
         }},
        {QStringLiteral("keyboard"),
         [](const Pen &d) {
             d.roundRect(2, 5, 20, 14, 2);
             for (qreal x : {6.0, 10.0, 14.0, 18.0}) d.dot(x, 9);
             // Three keys set half a step, 2 units, off the four above.
             for (qreal x : {8.0, 12.0, 16.0}) d.dot(x, 12.3);
             d.line(7.5, 15.5, 16.5, 15.5);
         }},
        {QStringLiteral("calculator"),
         [](const Pen &d) {
             d.roundRect(4, 2, 16, 20, 2);
             d.line(8, 6.5, 16, 6.5);
             for (qreal x : {8.0, 12.0, 16.0}) d.dot(x, 11);
             for (qreal x : {8.0, 12.0}) {
                 d.dot(x, 14.5);
                 d.dot(x, 18);
             }
             // One tall key fills the third column across the two lower rows.
             d.line(16, 14.5, 16, 18);
         }},
        {QStringLiteral("palette"),
         [](const Pen &d) {
             QPainterPath palette;
             palette.moveTo(12, 2);
             palette.cubicTo(6.5, 2, 2, 6.5, 2, 12);
             palette.cubicTo(2, 17.5, 6.5, 22, 12, 22);
             // The next three curves cut the notch into the lower right edge. The outline ends at
             // (12, 2), where it began, so it needs no explicit closing.
             palette.cubicTo(13, 22, 13.7, 21.2, 13.7, 20.3);
             palette.cubicTo(13.7, 19.5, 13, 19, 13, 18);
             palette.cubicTo(13, 17, 13.8, 16.3, 14.7, 16.3);
             palette.lineTo(16.7, 16.3);
             palette.cubicTo(19.7, 16.3, 22, 13.8, 22, 10.8);
             palette.cubicTo(22, 6, 17.5, 2, 12, 2);
             d.path(palette);
             d.dot(7.5, 11.5, 1.4);
             d.dot(9, 7, 1.4);
             d.dot(13.5, 6, 1.4);
             d.dot(17, 9.5, 1.4);
         }},
        {QStringLiteral("book"),
         [](const Pen &d) {
             // The side factor mirrors one page about the spine at x = 12: the outer edges fall at
             // 2 and 22, and both pages share the spine line.
             for (qreal side : {-1.0, 1.0}) {
                 QPainterPath page;
                 page.moveTo(12 + 10 * side, 4);
                 page.lineTo(12 + 4 * side, 4);
                 page.quadTo(12, 4, 12, 8);
                 page.lineTo(12, 21);
                 page.quadTo(12, 18, 12 + 3 * side, 18);
                 page.lineTo(12 + 10 * side, 18);
                 page.closeSubpath();
                 d.path(page);
             }
         }},
        {QStringLiteral("lock"),
         [](const Pen &d) {
             d.roundRect(4, 11, 16, 10, 2);
             QPainterPath shackle;
             shackle.moveTo(8, 11);
             shackle.lineTo(8, 7);
             // Starts at (8, 7), the end of the left leg, and sweeps clockwise over the top to
             // (16, 7). A positive sweep would bulge down into the lock body.
             shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
             shackle.lineTo(16, 11);
             d.path(shackle);
         }},
        {QStringLiteral("check"), [](const Pen &d) { d.polyline({{4, 12.5}, {9.5, 18}, {20, 6.5}}); }},
        {QStringLiteral("arrow-back"),
         [](const Pen &d) {
             d.line(19, 12, 5, 12);
             d.polyline({{12, 19}, {5, 12}, {12, 5}});
         }},
        {QStringLiteral("info"),
         [](const Pen &d) {
             d.circle(12, 12, 10);
             d.line(12, 16.5, 12, 11.5);
             d.dot(12, 7.8);
         }},
        {QStringLiteral("warning"),
         [](const Pen &d) {
             d.polygon({{12, 3.5}, {22, 20.5}, {2, 20.5}});
             d.line(12, 9.5, 12, 14);
             d.dot(12, 17.2);
         }},
        {QStringLiteral("eye"),
         [](const Pen &d) {
             d.path(eyeOutline());
             d.circle(12, 12, 3);
         }},
        {QStringLiteral("eye-off"),
         [](const Pen &d) {
             d.path(eyeOutline());
             d.circle(12, 12, 3);
             d.line(3, 3, 21, 21);
         }},
        {QStringLiteral("close"),
         [](const Pen &d) {
             d.line(6, 6, 18, 18);
             d.line(18, 6, 6, 18);
         }},
        {QStringLiteral("plus"),
         [](const Pen &d) {
             d.line(12, 5, 12, 19);
             d.line(5, 12, 19, 12);
         }},
        {QStringLiteral("chevron-right"), [](const Pen &d) { d.polyline({{9, 6}, {15, 12}, {9, 18}}); }},
        {QStringLiteral("chevron-down"), [](const Pen &d) { d.polyline({{6, 9}, {12, 15}, {18, 9}}); }},
        {QStringLiteral("home"),
         [](const Pen &d) {
             // The roof is drawn apart from the walls so that it can overhang them by 2 units on
             // each side.
             d.polyline({{3, 10.5}, {12, 3}, {21, 10.5}});
             d.polyline({{5, 9}, {5, 21}, {19, 21}, {19, 9}});
             d.polyline({{10, 21}, {10, 15}, {14, 15}, {14, 21}});
         }},
        {QStringLiteral("search"),
         [](const Pen &d) {
             d.circle(11, 11, 7);
             // The lens edge on this diagonal is at about 15.95 (11 + 7 × 0.707), so the handle
             // begins right on it.
             d.line(16.2, 16.2, 21, 21);
         }},
        {QStringLiteral("flag"),
         [](const Pen &d) {
             d.line(5, 22, 5, 3);
             // The point at (16, 8.5) lies 3 units inside the right edge and makes the notch in
             // the cloth.
             d.polyline({{5, 4}, {19, 4}, {16, 8.5}, {19, 13}, {5, 13}});
         }},
        {QStringLiteral("upload"),
         [](const Pen &d) {
             tray(d);
             d.polyline({{7, 8}, {12, 3}, {17, 8}});
             // The same shaft as in download; only the end that carries the arrow head differs.
             d.line(12, 3, 12, 15);
         }},
        {QStringLiteral("download"),
         [](const Pen &d) {
             tray(d);
             d.polyline({{7, 10}, {12, 15}, {17, 10}});
             d.line(12, 3, 12, 15);
         }},
        {QStringLiteral("trash"),
         [](const Pen &d) {
             d.line(3, 6, 21, 6);
             d.polyline({{5, 6}, {6, 21}, {18, 21}, {19, 6}});
             d.polyline({{9, 6}, {9, 3}, {15, 3}, {15, 6}});
             d.line(10, 10.5, 10, 17);
             d.line(14, 10.5, 14, 17);
         }},
        {QStringLiteral("image"),
         [](const Pen &d) {
             d.roundRect(3, 4, 18, 16, 2);
             d.circle(8.5, 9.5, 1.8);
             d.polyline({{3, 17}, {9, 12}, {13, 15.5}, {16, 13}, {21, 16.5}});
         }},
        {QStringLiteral("file"),
         [](const Pen &d) {
             // The side from (20, 8) back to (14, 2) cuts the corner, and the line below adds its
             // fold.
             d.polygon({{14, 2}, {4, 2}, {4, 22}, {20, 22}, {20, 8}});
             d.polyline({{14, 2}, {14, 8}, {20, 8}});
         }},
        {QStringLiteral("pdf"),
         [](const Pen &d) {
             // Left open on the right edge between y 11 and 19, so that the label box, from y 12
             // to 18, can stick out there without the page edge running through it.
             d.polyline({{20, 11}, {20, 8}, {14, 2}, {4, 2}, {4, 22}, {20, 22}, {20, 19}});
             d.polyline({{14, 2}, {14, 8}, {20, 8}});
             d.roundRect(8, 12, 15, 6, 1.5);
             d.line(11, 14, 11, 16.5);
         }},
        {QStringLiteral("replay"),
         [](const Pen &d) {
             QPainterPath loop;
             // From 100 degrees counter-clockwise by 300 ends at 400, that is 40 degrees, which
             // leaves a 60-degree gap at the upper right. The arrow head sits at the 100-degree
             // end.
             arc(loop, 12, 13, 8, 100, 300);
             d.path(loop);
             d.polyline({{11, 1.5}, {7.5, 5}, {11, 8.5}});
         }},
        {QStringLiteral("check-circle"),
         [](const Pen &d) {
             d.circle(12, 12, 10);
             d.polyline({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}});
         }},
        {QStringLiteral("cancel"),
         [](const Pen &d) {
             d.circle(12, 12, 10);
             d.line(8.5, 8.5, 15.5, 15.5);
             d.line(15.5, 8.5, 8.5, 15.5);
         }},
        {QStringLiteral("error"),
         [](const Pen &d) {
             d.circle(12, 12, 10);
             d.line(12, 7, 12, 13);
             d.dot(12, 16.5);
         }},
        {QStringLiteral("lightbulb"),
         [](const Pen &d) {
             QPainterPath bulb;
             bulb.moveTo(9, 17);
             bulb.lineTo(9, 14.5);
             bulb.cubicTo(6.5, 13, 5, 11, 5, 8.5);
             bulb.cubicTo(5, 4.5, 8, 2, 12, 2);
             bulb.cubicTo(16, 2, 19, 4.5, 19, 8.5);
             bulb.cubicTo(19, 11, 17.5, 13, 15, 14.5);
             bulb.lineTo(15, 17);
             // Closing draws the base of the bulb from (15, 17) back to (9, 17).
             bulb.closeSubpath();
             d.path(bulb);
             d.line(9.5, 20, 14.5, 20);
             d.line(10.5, 22.5, 13.5, 22.5);
         }},
        {QStringLiteral("lock-clock"),
         [](const Pen &d) {
             d.roundRect(2, 10, 12, 9, 2);
             QPainterPath shackle;
             shackle.moveTo(5, 10);
             shackle.lineTo(5, 7);
             // This arc starts at (5, 6), one unit above the current point, and arcTo() fills the
             // step with a straight line.
             shackle.arcTo(QRectF(5, 3, 6, 6), 180, -180);
             shackle.lineTo(11, 10);
             d.path(shackle);
             // Nothing is filled, so where the clock overlaps the lock body, from x 12.5 to 14,
             // both outlines stay visible.
             d.circle(17.5, 16.5, 5);
             d.polyline({{17.5, 14}, {17.5, 16.5}, {19.5, 17.5}});
         }},
    };
    return table;
}

} // namespace

IconItem::IconItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // At this size one grid unit is one item unit.
    setImplicitSize(24, 24);
}

void IconItem::setName(const QString &name)
{
    if (name == m_name) return;
    m_name = name;
    // An unknown name is still stored and announced; paint() then draws nothing. An empty name is
    // a normal "no icon" and gives no warning.
    if (!name.isEmpty() && !drawings().contains(name)) {
        // Shared by all items, so a wrong name in a long list is reported once per run and not
        // once per row.
        static QSet<QString> warned;
        if (!warned.contains(name)) {
            warned.insert(name);
            qWarning("IconItem: no icon named \"%s\"", qPrintable(name));
        }
    }
    emit nameChanged();
    update();
}

void IconItem::setColor(const QColor &color)
{
    if (color == m_color) return;
    m_color = color;
    emit colorChanged();
    update();
}

QStringList IconItem::names()
{
    QStringList out = drawings().keys();
    // Hash order is arbitrary; sorting gives callers a stable list.
    out.sort();
    return out;
}

void IconItem::paint(QPainter *painter)
{
    const auto drawing = drawings().constFind(m_name);
    // Covers both the empty and the unknown name.
    if (drawing == drawings().constEnd()) return;
    const qreal side = std::min(width(), height());
    if (side <= 0) return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The offset is in item units, so it has to come before the scaling. A 60 by 48 item gives
    // side 48, an offset of (6, 0) and a scale of 2.
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side / 24, side / 24);
    // The width is in grid units and grows with the scale: 2 becomes 4 at twice the size.
    QPen pen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    // Keeps closed shapes as outlines; dot() alone sets a fill.
    painter->setBrush(Qt::NoBrush);
    (*drawing)(Pen{painter});
}

} // namespace orvane

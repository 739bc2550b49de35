/*
 * Draws the program's small pictures in code, each paint function filling a 16-unit square with
 * one QPainter, as its coordinates show. Three arrays put the painters in the order of the
 * header's Economics enum and ID_IMAGE numbers. one() and all() hand one painter or every painter
 * of an array to ui::drawnIcon, so each call draws anew. complexImageList() puts the station
 * pictures first and the mines after them, so mine i lands at MineImageBase + i, the index
 * complexImageIndex() returns.
 */
#include "ui/StationIcons.h"

#include "ui/DrawnIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QtMath>

#include <functional>
#include <iterator>

namespace korvalt::station_icons {

namespace {

using Paint = std::function<void(QPainter &)>;

QLinearGradient vertical(qreal top, qreal bottom, const QColor &light, const QColor &dark)
{
    // The gradient runs along y only, so the colour depends on height alone: light at `top`, dark
    // at `bottom`, the same at every x.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    return g;
}

QPen outline(const QColor &color, qreal width = 1.0)
{
    // Pen style comes from ui::roundPen; only colour and width vary here, 1.0 unless given.
    return ui::roundPen(color, width);
}

// --- economics ---------------------------------------------------------------------

void paintTick(QPainter &p)
{
    // The path is stroked twice, a dark 3.6 pen and then a light 2.2 pen over it, leaving a dark
    // rim of (3.6 - 2.2) / 2 = 0.7 on each side of the check.
    QPainterPath check;
    check.moveTo(2.8, 8.6);
    check.lineTo(6.4, 12.2);
    check.lineTo(13.2, 4.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(24, 96, 36), 3.6));
    p.drawPath(check);
    p.setPen(outline(QColor(64, 176, 72), 2.2));
    p.drawPath(check);
}

void paintWarning(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15.2, 14.6);
    triangle.lineTo(0.8, 14.6);
    triangle.closeSubpath();
    p.setPen(outline(QColor(150, 104, 0)));
    p.setBrush(vertical(1, 15, QColor(255, 226, 90), QColor(240, 176, 0)));
    p.drawPath(triangle);
    // The exclamation mark: a bar from y 5.6 to 9.6, then a dot of radius 1 at y 12.3, leaving a
    // gap between them.
    p.setPen(outline(QColor(60, 40, 0), 1.8));
    p.drawLine(QPointF(8, 5.6), QPointF(8, 9.6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QPointF(8, 12.3), 1.0, 1.0);
}

// Shared by paintUp and paintDown: the tip is at y 1.2, the head's base at 7.8 and the shaft runs
// to 14.6.
QPainterPath upArrow()
{
    QPainterPath arrow;
    arrow.moveTo(8, 1.2);
    arrow.lineTo(14.4, 7.8);
    arrow.lineTo(10.6, 7.8);
    arrow.lineTo(10.6, 14.6);
    arrow.lineTo(5.4, 14.6);
    arrow.lineTo(5.4, 7.8);
    arrow.lineTo(1.6, 7.8);
    arrow.closeSubpath();
    return arrow;
}

void paintUp(QPainter &p)
{
    p.setPen(outline(QColor(24, 100, 36)));
    p.setBrush(vertical(1, 15, QColor(120, 214, 110), QColor(40, 150, 56)));
    p.drawPath(upArrow());
}

void paintDown(QPainter &p)
{
    // The up arrow turned upside down.
    p.translate(0, 16);
    // Together with the translate, y becomes 16 - y, so the tip at 1.2 lands at 14.8. The gradient
    // is given from 15 to 1 in these flipped units, which puts its light end at the top on screen,
    // as in paintUp.
    p.scale(1, -1);
    p.setPen(outline(QColor(160, 60, 0)));
    p.setBrush(vertical(15, 1, QColor(255, 176, 80), QColor(232, 104, 16)));
    p.drawPath(upArrow());
}

void paintInformation(QPainter &p)
{
    // The gradient's centre sits up and to the left of the disc's centre (8, 8), so that side of
    // the disc is lit.
    QRadialGradient face(QPointF(6, 5), 10);
    face.setColorAt(0, QColor(110, 170, 240));
    face.setColorAt(1, QColor(28, 88, 180));
    p.setPen(outline(QColor(20, 60, 130)));
    p.setBrush(face);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
    // The letter i's stem, then its foot across it from x 6 to 10.
    p.drawRoundedRect(QRectF(7, 6.8, 2, 5.8), 0.6, 0.6);
    p.drawRoundedRect(QRectF(6, 11.6, 4, 1.2), 0.4, 0.4);
}

// --- stations ----------------------------------------------------------------------

void paintFood(QPainter &p)
{
    // A leaf with its vein.
    QPainterPath leaf;
    leaf.moveTo(2.5, 13.5);
    leaf.cubicTo(2.0, 6.0, 7.0, 2.0, 14.0, 2.0);
    leaf.cubicTo(14.0, 9.0, 10.0, 14.0, 2.5, 13.5);
    p.setPen(outline(QColor(30, 100, 30)));
    p.setBrush(vertical(2, 14, QColor(140, 220, 90), QColor(50, 150, 50)));
    p.drawPath(leaf);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(30, 100, 30), 0.9));
    QPainterPath vein;
    vein.moveTo(1.5, 14.5);
    vein.quadTo(7.0, 9.0, 11.5, 4.5);
    p.drawPath(vein);
}

void paintTech(QPainter &p)
{
    // A cog wheel.
    QPainterPath cog;
    // Sixteen arcs of 180 / 8 = 22.5 degrees each: even arcs at radius 7.2 are tooth tops, odd
    // ones at 5.4 are gaps, and the radial steps between them form the flanks. The -11.25 offset
    // centres tooth 0 on angle 0, so its arc spans -11.25 to 11.25 degrees.
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = (i * 180.0 / teeth - 11.25) * M_PI / 180.0;
        const qreal radius = i % 2 == 0 ? 7.2 : 5.4;
        const qreal next = ((i + 1) * 180.0 / teeth - 11.25) * M_PI / 180.0;
        const QPointF a(8 + radius * qCos(angle), 8 + radius * qSin(angle));
        const QPointF b(8 + radius * qCos(next), 8 + radius * qSin(next));
        if (i == 0)
            cog.moveTo(a);
        else
            cog.lineTo(a);
        cog.lineTo(b);
    }
    cog.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.2, 2.2);
    p.setPen(outline(QColor(50, 60, 80)));
    p.setBrush(vertical(1, 15, QColor(190, 200, 216), QColor(110, 122, 146)));
    // Subtracting the hole leaves it unfilled, showing what is beneath rather than the brush.
    p.drawPath(cog.subtracted(hole));
}

void paintGuns(QPainter &p)
{
    // A gun sight.
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(190, 30, 30), 1.6));
    // The ticks stop at 5 and start again at 11, leaving the ring's inside free around the red
    // dot.
    p.drawEllipse(QPointF(8, 8), 5.2, 5.2);
    p.setPen(outline(QColor(120, 20, 20), 1.4));
    p.drawLine(QPointF(8, 0.8), QPointF(8, 5));
    p.drawLine(QPointF(8, 11), QPointF(8, 15.2));
    p.drawLine(QPointF(0.8, 8), QPointF(5, 8));
    p.drawLine(QPointF(11, 8), QPointF(15.2, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
}

void paintShields(QPainter &p)
{
    QPainterPath shield;
    shield.moveTo(8, 1.0);
    shield.cubicTo(10.5, 2.4, 12.5, 2.8, 14.2, 2.8);
    shield.cubicTo(14.2, 9.0, 12.0, 12.6, 8, 15.0);
    shield.cubicTo(4.0, 12.6, 1.8, 9.0, 1.8, 2.8);
    shield.cubicTo(3.5, 2.8, 5.5, 2.4, 8, 1.0);
    shield.closeSubpath();
    p.setPen(outline(QColor(20, 60, 130)));
    p.setBrush(vertical(1, 15, QColor(120, 180, 250), QColor(30, 90, 190)));
    p.drawPath(shield);
    p.setPen(Qt::NoPen);
    // A white at alpha 90 lightens the left half without hiding the blue.
    p.setBrush(QColor(255, 255, 255, 90));
    QPainterPath shine;
    shine.moveTo(8, 2.4);
    shine.cubicTo(5.8, 3.6, 4.2, 4.0, 3.2, 4.0);
    shine.cubicTo(3.3, 8.6, 5.0, 11.4, 8, 13.4);
    shine.closeSubpath();
    p.drawPath(shine);
}

void paintMissiles(QPainter &p)
{
    // A rocket flying up and to the right.
    p.translate(8, 8);
    // Qt's y points down, so a positive angle turns clockwise: the body, drawn around the origin
    // with its nose at -y, ends up pointing up and to the right.
    p.rotate(45);
    QPainterPath body;
    body.moveTo(0, -7.4);
    body.cubicTo(2.2, -5.0, 2.2, -2.0, 2.0, 4.0);
    body.lineTo(-2.0, 4.0);
    body.cubicTo(-2.2, -2.0, -2.2, -5.0, 0, -7.4);
    body.closeSubpath();
    QPainterPath fins;
    fins.moveTo(-2.0, 1.0);
    fins.lineTo(-4.2, 5.6);
    fins.lineTo(4.2, 5.6);
    fins.lineTo(2.0, 1.0);
    fins.closeSubpath();
    p.setPen(outline(QColor(130, 20, 20), 0.9));
    p.setBrush(QColor(210, 50, 40));
    // The fins are drawn first so the body covers their inner part.
    p.drawPath(fins);
    p.setPen(outline(QColor(60, 64, 74), 0.9));
    QLinearGradient metal(-2.2, 0, 2.2, 0);
    metal.setColorAt(0, QColor(150, 156, 168));
    metal.setColorAt(0.4, QColor(236, 238, 242));
    metal.setColorAt(1, QColor(120, 126, 138));
    p.setBrush(metal);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 50, 40));
    // drawPie counts in sixteenths of a degree: the slice from 30 to 150 degrees covers the top of
    // the rectangle, the nose cone.
    p.drawPie(QRectF(-2.2, -7.4, 4.4, 6.0), 30 * 16, 120 * 16);
    p.setBrush(QColor(255, 170, 40));
    // The flame sits at y 6.8, just past the fins' base at 5.6.
    p.drawEllipse(QPointF(0, 6.8), 1.2, 1.4);
}

void paintDrones(QPainter &p)
{
    // A small drone: a body with four rotors.
    p.setPen(outline(QColor(60, 64, 74), 1.4));
    // The arms are drawn first, so the rotors and the body cover their ends and their crossing.
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    for (const QPointF &rotor :
         {QPointF(3.6, 3.6), QPointF(12.4, 3.6), QPointF(3.6, 12.4), QPointF(12.4, 12.4)}) {
        p.setPen(outline(QColor(40, 110, 120), 0.9));
        p.setBrush(QColor(150, 220, 225, 200));
        p.drawEllipse(rotor, 2.6, 2.6);
    }
    p.setPen(outline(QColor(40, 44, 54)));
    p.setBrush(vertical(5, 11, QColor(250, 190, 70), QColor(220, 130, 20)));
    p.drawRoundedRect(QRectF(5.2, 5.2, 5.6, 5.6), 1.6, 1.6);
}

void paintAmmunition(QPainter &p)
{
    // Three cartridges.
    for (const qreal x : {2.4, 6.4, 10.4}) {
        QPainterPath bullet;
        bullet.moveTo(x, 6.0);
        bullet.cubicTo(x, 3.0, x + 1.6, 1.4, x + 1.6, 1.4);
        bullet.cubicTo(x + 1.6, 1.4, x + 3.2, 3.0, x + 3.2, 6.0);
        bullet.closeSubpath();
        p.setPen(outline(QColor(110, 60, 30), 0.8));
        p.setBrush(QColor(196, 110, 60));
        p.drawPath(bullet);
        // The gradient runs across each cartridge's own width, so each looks rounded; it is
        // rebuilt for every x.
        QLinearGradient brass(x, 0, x + 3.2, 0);
        brass.setColorAt(0, QColor(200, 150, 40));
        brass.setColorAt(0.45, QColor(255, 224, 120));
        brass.setColorAt(1, QColor(170, 120, 20));
        p.setPen(outline(QColor(120, 84, 10), 0.8));
        p.setBrush(brass);
        p.drawRect(QRectF(x, 6.0, 3.2, 8.6));
        p.drawLine(QPointF(x, 13.2), QPointF(x + 3.2, 13.2));
    }
}

void paintSolar(QPainter &p)
{
    // The sun.
    p.setPen(outline(QColor(230, 150, 0), 1.4));
    for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart, from radius 5.2 to 7.2, clear of the core's radius of 3.8.
        const qreal angle = i * M_PI / 4;
        p.drawLine(QPointF(8 + 5.2 * qCos(angle), 8 + 5.2 * qSin(angle)),
                   QPointF(8 + 7.2 * qCos(angle), 8 + 7.2 * qSin(angle)));
    }
    QRadialGradient core(QPointF(6.8, 6.8), 5);
    core.setColorAt(0, QColor(255, 248, 170));
    core.setColorAt(1, QColor(255, 190, 20));
    p.setPen(outline(QColor(210, 130, 0)));
    p.setBrush(core);
    p.drawEllipse(QPointF(8, 8), 3.8, 3.8);
}

void paintStation(QPainter &p)
{
    // A station ring around its core.
    p.setBrush(Qt::NoBrush);
    // The ring takes the two-stroke treatment of paintTick: a dark 2.6 pen under a light 1.4 one.
    p.setPen(outline(QColor(70, 76, 90), 2.6));
    p.drawEllipse(QPointF(8, 8), 6.0, 6.0);
    p.setPen(outline(QColor(176, 184, 198), 1.4));
    p.drawEllipse(QPointF(8, 8), 6.0, 6.0);
    p.setPen(outline(QColor(70, 76, 90), 1.0));
    p.drawLine(QPointF(8, 2), QPointF(8, 14));
    p.drawLine(QPointF(2, 8), QPointF(14, 8));
    QRadialGradient core(QPointF(7, 7), 4);
    core.setColorAt(0, QColor(240, 242, 246));
    core.setColorAt(1, QColor(120, 128, 144));
    p.setBrush(core);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
}

void paintHub(QPainter &p)
{
    // The hub joining four stations.
    const QPointF centre(8, 8);
    // Spokes first, then the end nodes over them, then the core over the spokes' inner ends.
    const QPointF ends[] = {QPointF(2.8, 2.8), QPointF(13.2, 2.8), QPointF(2.8, 13.2), QPointF(13.2, 13.2)};
    p.setPen(outline(QColor(90, 96, 110), 1.4));
    for (const QPointF &end : ends)
        p.drawLine(centre, end);
    p.setPen(outline(QColor(40, 80, 40), 0.9));
    p.setBrush(QColor(110, 200, 110));
    for (const QPointF &end : ends)
        p.drawEllipse(end, 2.0, 2.0);
    QRadialGradient core(QPointF(7, 7), 5);
    core.setColorAt(0, QColor(150, 200, 255));
    core.setColorAt(1, QColor(30, 90, 180));
    p.setPen(outline(QColor(20, 50, 110)));
    p.setBrush(core);
    p.drawEllipse(centre, 3.4, 3.4);
}

// --- mines ---------------------------------------------------------------------------

void paintOre(QPainter &p)
{
    // A rock with metal in it.
    QPainterPath rock;
    // The flecks drawn next all lie inside this outline.
    rock.moveTo(2.0, 10.0);
    rock.lineTo(3.6, 4.4);
    rock.lineTo(8.0, 2.0);
    rock.lineTo(13.0, 4.0);
    rock.lineTo(14.6, 9.4);
    rock.lineTo(11.4, 14.0);
    rock.lineTo(5.0, 14.2);
    rock.closeSubpath();
    p.setPen(outline(QColor(70, 52, 40)));
    p.setBrush(vertical(2, 14, QColor(170, 140, 116), QColor(100, 76, 60)));
    p.drawPath(rock);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 228, 236));
    p.drawEllipse(QPointF(6.0, 7.0), 1.2, 1.0);
    p.drawEllipse(QPointF(10.4, 9.8), 1.4, 1.1);
    p.drawEllipse(QPointF(9.4, 5.2), 0.8, 0.7);
}

void paintSilicon(QPainter &p)
{
    // A crystal.
    QPainterPath crystal;
    crystal.moveTo(8, 1.0);
    crystal.lineTo(12.6, 5.0);
    crystal.lineTo(11.0, 13.6);
    crystal.lineTo(8, 15.0);
    crystal.lineTo(5.0, 13.6);
    crystal.lineTo(3.4, 5.0);
    crystal.closeSubpath();
    p.setPen(outline(QColor(70, 40, 130)));
    p.setBrush(vertical(1, 15, QColor(210, 190, 255), QColor(120, 80, 210)));
    p.drawPath(crystal);
    // Semi-transparent white facet lines meet at (8, 7.4) to suggest the crystal's top faces.
    p.setPen(outline(QColor(255, 255, 255, 150), 0.7));
    p.drawLine(QPointF(8, 1.4), QPointF(8, 14.6));
    p.drawLine(QPointF(3.8, 5.2), QPointF(8, 7.4));
    p.drawLine(QPointF(12.2, 5.2), QPointF(8, 7.4));
}

// Drawn on each call: the windows take their lists once, and no pixmap outlives
// the application.
const Paint EconomicsPainters[] = {paintTick, paintWarning, paintUp, paintDown, paintInformation};
// The order is ID_IMAGE order, 0 food to 9 complex hub, as the header lists it; moving an entry
// changes which picture every row shows.
const Paint StationPainters[] = {paintFood,   paintTech,       paintGuns,  paintShields, paintMissiles,
                                 paintDrones, paintAmmunition, paintSolar, paintStation, paintHub};
// Index 0 ore, 1 silicon, as the header's ID_IMAGE numbering.
const Paint MinePainters[] = {paintOre, paintSilicon};
// An array whose length differs from the header's count fails to compile, so the two are kept in
// step.
static_assert(std::size(EconomicsPainters) == EconomicsCount);
static_assert(std::size(StationPainters) == StationCount);
static_assert(std::size(MinePainters) == MineCount);

template <std::size_t N> QIcon one(const Paint (&painters)[N], int index)
{
    // The index is checked to be non-negative before the cast, so a negative one cannot wrap to a
    // huge size_t; out of range gives a null icon.
    return index >= 0 && std::size_t(index) < N ? ui::drawnIcon(painters[index]) : QIcon();
}

template <std::size_t N> QList<QIcon> all(const Paint (&painters)[N])
{
    QList<QIcon> icons;
    // Array order, so a list position equals the enum value or ID_IMAGE.
    for (const Paint &paint : painters)
        icons.append(ui::drawnIcon(paint));
    return icons;
}

} // namespace

QIcon economics(int index)
{
    return one(EconomicsPainters, index);
}

QList<QIcon> economicsList()
{
    return all(EconomicsPainters);
}

QIcon station(int imageIndex)
{
    return one(StationPainters, imageIndex);
}

QList<QIcon> stationList()
{
    return all(StationPainters);
}

QIcon mine(int imageIndex)
{
    return one(MinePainters, imageIndex);
}

QList<QIcon> mineList()
{
    return all(MinePainters);
}

QList<QIcon> complexImageList()
{
    // Stations take positions 0 to 9 and mines 10 and 11, matching MineImageBase.
    return stationList() + mineList();
}

int complexImageIndex(int idImage, bool isMine)
{
    // A mine with ID_IMAGE 1 gives 10 + 1 = 11, silicon; a station with 9 gives 9; a mine with 2
    // gives -1.
    if (isMine)
        return idImage >= 0 && idImage < MineCount ? MineImageBase + idImage : -1;
    return idImage >= 0 && idImage < StationCount ? idImage : -1;
}

} // namespace korvalt::station_icons

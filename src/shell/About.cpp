/*
 * Builds the fixed-size About dialog and draws its picture in code. picture() paints a layered
 * scene: sky, nebula, stars, sun, planet, and finally a station complex drawn by the helpers in
 * the anonymous namespace. The constructor places every child at absolute coordinates and fills
 * the texts from the frmAbout section through fixedText. execAbout is the intended way to open the
 * dialog: it fills the version line, which the constructor leaves empty, runs the dialog modally
 * and then deletes it.
 */
#include "shell/About.h"

#include "base/FileVersion.h"
#include "base/LanguageFile.h"

#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>

namespace {

// These match Image1's geometry, so the label shows the pixmap at its exact size.
constexpr int PictureWidth = 162;
constexpr int PictureHeight = 164;

// The About window's texts are the same in every interface language.
const char *const Section = "frmAbout";

void drawStars(QPainter &p)
{
    // A fixed sequence, so the sky is the same every time.
    quint32 seed = 20240207u;
    // A linear congruential step that wraps modulo 2^32. Its result drops the low eight bits and
    // takes the remainder, so next(n) always lies in 0..n-1.
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(range));
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        // Coordinates are picked in tenths of a pixel: next(1620) / 10.0 gives 0.0 to 161.9 across
        // the width.
        const qreal x = next(PictureWidth * 10) / 10.0;
        const qreal y = next(PictureHeight * 10) / 10.0;
        // The brightness is 120 to 255. Blue is raised by 30, capped at 255, which gives the stars
        // a cold tint.
        const int brightness = 120 + next(136);
        // Eight of the ten values give the small radius, so about four stars in five are tiny.
        const qreal radius = next(10) < 8 ? 0.5 : 0.9;
        p.setBrush(QColor(brightness, brightness, qMin(255, brightness + 30)));
        p.drawEllipse(QPointF(x, y), radius, radius);
    }
}

void drawSolarWing(QPainter &p, const QRectF &wing)
{
    QLinearGradient panel(wing.topLeft(), wing.bottomRight());
    panel.setColorAt(0, QColor(40, 80, 170));
    panel.setColorAt(1, QColor(20, 40, 110));
    p.setPen(QPen(QColor(150, 170, 210), 0.8));
    p.setBrush(panel);
    p.drawRect(wing);
    p.setPen(QPen(QColor(110, 140, 210, 160), 0.5));
    // This draws the panel lines at one, two and three quarters of the width; for 26 pixels they
    // fall at 6.5, 13 and 19.5. The -0.5 margin stops rounding error from drawing a fourth line on
    // the right edge.
    for (qreal x = wing.left() + wing.width() / 4; x < wing.right() - 0.5; x += wing.width() / 4)
        p.drawLine(QPointF(x, wing.top()), QPointF(x, wing.bottom()));
    p.drawLine(QPointF(wing.left(), wing.center().y()), QPointF(wing.right(), wing.center().y()));
}

void drawModule(QPainter &p, const QRectF &box, const QColor &light)
{
    QLinearGradient hull(box.topLeft(), box.bottomLeft());
    hull.setColorAt(0, QColor(215, 220, 228));
    hull.setColorAt(1, QColor(105, 112, 125));
    p.setPen(QPen(QColor(60, 64, 72), 0.8));
    p.setBrush(hull);
    p.drawRoundedRect(box, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    // A small indicator light set 3 pixels in from the box's top-right corner, in the module's own
    // colour.
    p.drawEllipse(QPointF(box.right() - 3, box.top() + 3), 1.2, 1.2);
}

} // namespace

QPixmap TfrmAbout::picture()
{
    // The pixmap starts with undefined contents; the sky fill below covers every pixel before
    // anything else is drawn.
    QPixmap pixmap(PictureWidth, PictureHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, PictureHeight);
    sky.setColorAt(0, QColor(4, 6, 22));
    sky.setColorAt(1, QColor(12, 22, 60));
    p.fillRect(pixmap.rect(), sky);

    // The nebula fades to full transparency at its rim, so it tints only the upper left without a
    // visible edge.
    QRadialGradient nebula(QPointF(38, 44), 48);
    nebula.setColorAt(0, QColor(120, 60, 160, 90));
    nebula.setColorAt(1, QColor(120, 60, 160, 0));
    p.fillRect(pixmap.rect(), nebula);
    drawStars(p);

    // The sun, top right.
    QRadialGradient sun(QPointF(146, 16), 34);
    sun.setColorAt(0, QColor(255, 252, 230));
    sun.setColorAt(0.18, QColor(255, 230, 150));
    sun.setColorAt(1, QColor(255, 190, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    // The disc reaches past the top and right edges and is clipped there, so only part of the glow
    // shows.
    p.drawEllipse(QPointF(146, 16), 34, 34);

    // A planet rising at the bottom left, lit from the sun's side.
    QRadialGradient planet(QPointF(52, 128), 90);
    planet.setColorAt(0, QColor(70, 150, 170));
    planet.setColorAt(0.6, QColor(25, 70, 110));
    planet.setColorAt(1, QColor(5, 15, 35));
    p.setBrush(planet);
    p.setPen(QPen(QColor(140, 210, 255, 150), 1.5));
    // The disc's centre lies below the pixmap, so only its upper arc shows. The gradient's centre
    // is shifted up and right, which puts the bright side toward the sun.
    p.drawEllipse(QPointF(18, 200), 78, 78);

    // The complex: a hub with a docking ring, tubes to three factories and
    // two solar wings.
    const QPointF hub(96, 84);
    p.setPen(QPen(QColor(170, 178, 190), 2.2));
    // The tubes are drawn first so that the wings and modules cover their ends. The vertical line
    // links the top and bottom modules through the hub.
    p.drawLine(hub, QPointF(56, 50));
    p.drawLine(hub, QPointF(134, 60));
    p.drawLine(hub, QPointF(122, 122));
    p.drawLine(QPointF(hub.x(), 44), QPointF(hub.x(), 124));

    drawSolarWing(p, QRectF(30, 44, 26, 12));
    drawSolarWing(p, QRectF(136, 54, 22, 12));
    drawModule(p, QRectF(112, 116, 20, 13), QColor(120, 255, 140));
    drawModule(p, QRectF(87, 34, 18, 11), QColor(255, 160, 60));
    drawModule(p, QRectF(87, 122, 18, 11), QColor(255, 80, 80));

    // The whole ring is drawn first and the core on top of it, so the core hides the ring's far
    // half.
    p.setPen(QPen(QColor(200, 206, 216), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(hub, 26, 9);
    QRadialGradient core(hub - QPointF(4, 4), 14);
    core.setColorAt(0, QColor(240, 242, 246));
    core.setColorAt(1, QColor(95, 102, 118));
    p.setPen(QPen(QColor(55, 60, 70), 0.8));
    p.setBrush(core);
    p.drawEllipse(hub, 11, 11);
    // The near half of the ring passes in front of the core.
    QPainterPath nearHalf;
    // Qt measures angles counter-clockwise from three o'clock, so starting at 180° and sweeping
    // 180° traces the lower, nearer half of the ellipse, which is then redrawn over the core.
    nearHalf.arcMoveTo(QRectF(hub.x() - 26, hub.y() - 9, 52, 18), 180);
    nearHalf.arcTo(QRectF(hub.x() - 26, hub.y() - 9, 52, 18), 180, 180);
    p.setPen(QPen(QColor(225, 230, 238), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(nearHalf);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 220, 255));
    p.drawEllipse(hub, 2.5, 2.5);

    // Painting must end before the pixmap is returned, while the painter still holds it.
    p.end();
    return pixmap;
}

// These window flags leave only the title and the close box, with no minimise or maximise buttons.
// All children below are placed by absolute geometry within the fixed 461×231 window.
TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(korvalt::fixedText(Section, "Caption"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(461, 231);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Korvalt"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 0, 461, 24);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    QPalette titlePalette = Label1->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label1->setPalette(titlePalette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(3, 24, PictureWidth, PictureHeight);
    Image1->setPixmap(picture());

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(166, 22, 287, 162);

    lblAbout = new QLabel(GroupBox1);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setGeometry(8, 15, 271, 144);
    lblAbout->setWordWrap(true);
    lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The body text is built as the description, a blank line, the heading, then the two thanks
    // lines, each on its own line.
    lblAbout->setText(korvalt::fixedText(Section, "About") + QStringLiteral("\n\n") +
                      korvalt::fixedText(Section, "ThanksHeading") + QLatin1Char('\n') +
                      korvalt::fixedText(Section, "ThanksPlayers") + QLatin1Char('\n') +
                      korvalt::fixedText(Section, "ThanksWiki"));

    lblNotice = new QLabel(korvalt::fixedText(Section, "Notice"), this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setGeometry(8, 190, 317, 14);
    QFont noticeFont = font();
    noticeFont.setBold(true);
    lblNotice->setFont(noticeFont);

    lblVersia = new QLabel(this);
    lblVersia->setObjectName(QStringLiteral("lblVersia"));
    lblVersia->setGeometry(8, 210, 317, 14);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(390, 198, 63, 25);
    // As the default button, OK is triggered by Enter and closes the dialog through accept.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::execAbout(QWidget *parent)
{
    // If the dialog is destroyed while exec runs, the QPointer becomes null and the delete below
    // does nothing.
    QPointer<TfrmAbout> about = new TfrmAbout(parent);
    about->lblVersia->setText(korvalt::fixedText(Section, "Version") + QLatin1Char(' ') +
                              korvalt::fileVersionText());
    about->exec();
    delete about.data();
}

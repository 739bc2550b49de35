#include "shell/MainKorvalt.h"

#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/Settings.h"
#include "shell/DataStore.h"
#include "ui/Dialogs.h"
#include "ui/MdiChild.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>

using namespace korvalt;

namespace {

const char *const Section = "MDI_START";
const QString Maximized = QStringLiteral("MAXIMIZED");
const QString Normal = QStringLiteral("NORMAL");

// The status bar's second panel: the game's name, drawn by the main window.
class GamePanel : public QWidget
{
public:
    GamePanel(const TMDI_Korvalt *window, QWidget *parent) : QWidget(parent), m_window(window) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_window->sBarDrawPanel(painter, rect());
    }

private:
    const TMDI_Korvalt *m_window;
};

// A 17 x 17 planet with a ring: blue for Terran Conflict, red for Reunion.
QPixmap gameIcon(const QColor &light, const QColor &dark)
{
    QPixmap pixmap(17, 17);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient body(QPointF(6.5, 6.0), 8.0);
    body.setColorAt(0.0, light.lighter(150));
    body.setColorAt(0.6, light);
    body.setColorAt(1.0, dark);
    painter.setPen(QPen(dark, 0.8));
    painter.setBrush(body);
    painter.drawEllipse(QRectF(3.0, 3.0, 11.0, 11.0));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(230, 200, 90), 1.4));
    painter.translate(8.5, 8.5);
    painter.rotate(-25);
    painter.drawEllipse(QRectF(-8.0, -2.5, 16.0, 5.0));
    return pixmap;
}

// The work area. Qt's asks, as its least size, for the least size of every
// window in it, also one at its own size, which it may cut: the main window grew
// past its screen whenever a filling window was made normal (chosen again from a
// menu, brought back, a layout reset). The room a window in front needs is
// held by keepRoomForFront alone, as far as the screen holds it.
class WorkArea : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;

    QSize minimumSizeHint() const override
    {
        return QSize(style()->pixelMetric(QStyle::PM_MdiSubWindowMinimizedWidth, nullptr, this),
                     style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this))
            .expandedTo(QAbstractScrollArea::minimumSizeHint());
    }
};

} // namespace

TMDI_Korvalt::TMDI_Korvalt(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDI_Korvalt"));
    setWindowTitle(QStringLiteral("Korvalt"));
    m_mdiArea = new WorkArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    // Each child decides on activation whether it maximises.
    m_mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // Closing the window in front brings back the one in front before it, not
    // the first one opened.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TMDI_Korvalt::subWindowActivated);

    for (WindowKind kind :
         {WindowKind::Calc, WindowKind::Races, WindowKind::Sectors, WindowKind::Ware, WindowKind::Solar,
          WindowKind::Mines, WindowKind::Fabs, WindowKind::Ranks, WindowKind::Complex})
        m_factories.insert(kind, defaultWindowFactory(kind));

    createMenus();
    createStatusBar();
    FormCreate();
}

TMDI_Korvalt::~TMDI_Korvalt()
{
    // Children first: their queries run on the connection.
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList();
    for (QMdiSubWindow *sub : subs)
        delete sub;
}

void TMDI_Korvalt::createStatusBar()
{
    m_sBar = new QStatusBar(this);
    m_sBar->setObjectName(QStringLiteral("sBar"));
    m_sBar->setFixedHeight(20);
    m_sBar->setSizeGripEnabled(false);
    setStatusBar(m_sBar);

    auto *iconPanel = new QWidget(m_sBar);
    iconPanel->setObjectName(QStringLiteral("sBarPanel0"));
    iconPanel->setFixedSize(21, 20);
    m_imageTC = new QLabel(iconPanel);
    m_imageTC->setObjectName(QStringLiteral("ImageTC"));
    m_imageTC->setPixmap(gameIcon(QColor(60, 120, 220), QColor(0, 0, 128)));
    m_imageR = new QLabel(iconPanel);
    m_imageR->setObjectName(QStringLiteral("ImageR"));
    m_imageR->setPixmap(gameIcon(QColor(220, 70, 50), QColor(128, 0, 0)));
    for (QLabel *image : {m_imageTC, m_imageR})
        image->setGeometry(2, 2, 17, 17);
    m_sBar->addWidget(iconPanel);

    m_gamePanel = new GamePanel(this, m_sBar);
    m_gamePanel->setObjectName(QStringLiteral("sBarPanel1"));
    m_gamePanel->setMinimumWidth(50);
    m_sBar->addWidget(m_gamePanel, 1);
}

void TMDI_Korvalt::FormCreate()
{
    placeWindow(QPoint(settings::read(settings::MainLeft), settings::read(settings::MainTop)),
                QSize(settings::read(settings::MainWidth), settings::read(settings::MainHeight)));
    if (settings::read(settings::MainWindowState) == Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    LanguageCode = settings::read(settings::MainUserInterface);
    ReadGameVariant();
    ApplyMainLanguage();
    tickLanguage();
    showGame();
    datastore::removeStaleTemporaryFiles();
    OpenDatabase();
}

void TMDI_Korvalt::placeWindow(const QPoint &framePos, const QSize &size)
{
    // Kept apart: the stored values may be anything an int holds, and a QRect
    // of them would compute its far edge past the int range.
    m_askedPos = framePos;
    m_askedSize = size;
    const QRect placed = screen_fit::fitWindow(
        framePos, size, QSize(settings::MainWidth.defaultValue, settings::MainHeight.defaultValue),
        screen_fit::availableScreens(), screen_fit::frameMargins(this));
    move(placed.topLeft());
    resize(placed.size());
    m_placedSize = placed.size();
}

// A window manager adds its frame only once the window is shown: the window is
// fitted again then, once, so that the whole frame shows (unless it was sized
// otherwise meanwhile).
void TMDI_Korvalt::fitFrame()
{
    if (m_frameFitted || !isVisible() ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    if (screen_fit::frameMargins(this).isNull())
        return;
    m_frameFitted = true;
    if (size() == m_placedSize)
        placeWindow(m_askedPos, m_askedSize);
}

bool TMDI_Korvalt::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Show:
        followScreen();
        fitFrame();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        fitFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TMDI_Korvalt::ReadGameVariant()
{
    GameVariant = datastore::readGameVariant();
}

void TMDI_Korvalt::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TMDI_Korvalt::FormClose()
{
    // The windows' settings and the main window's are one save: a settings
    // file that can't be written is said once.
    settings::Save save;
    closeAllChildren();
    settings::write(settings::MainGame, GameVariant);
    // A minimised window counts as normal: its normal bounds are kept.
    const bool maximized = isMaximized() && !isMinimized();
    if (!maximized) {
        QRect bounds(pos(), size());
        if (isMinimized()) {
            // normalGeometry() is the client area; LEFT and TOP place the frame.
            const QRect normal = normalGeometry();
            bounds = QRect(normal.topLeft() - (geometry().topLeft() - pos()), normal.size());
        }
        settings::write(settings::MainLeft, bounds.x());
        settings::write(settings::MainTop, bounds.y());
        settings::write(settings::MainWidth, bounds.width());
        settings::write(settings::MainHeight, bounds.height());
    }
    settings::write(settings::MainWindowState, maximized ? Maximized : Normal);
    settings::write(settings::MainUserInterface, LanguageCode);
    dialogs::finishSettingsSave(this, save);
}

void TMDI_Korvalt::bringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------
// Database

QString TMDI_Korvalt::GetDataDir() const
{
    return datastore::dataDir(GameVariant);
}

bool TMDI_Korvalt::OpenDatabase()
{
    // The first start's note is a save of its own, unless a switch makes it.
    settings::Save save;
    const bool open = openDatabaseNow();
    dialogs::finishSettingsSave(this, save);
    return open;
}

bool TMDI_Korvalt::openDatabaseNow()
{
    // Not without the files a failed restore could not put back beside it.
    if (keepsDatabaseClosed()) {
        m_db.close();
        sayKeptClosed(false);
        setDatabaseMenusEnabled(false);
        return false;
    }
    datastore::StartFailure failure;
    datastore::firstStartCopy(GameVariant, &failure);
    const QString path = datastore::liveDatabasePath(GameVariant);
    m_db.close();
    // A first start that could not copy has nothing to open: its own cause is the one to tell.
    if (!failure) {
        try {
            failure = datastore::openLiveDatabase(m_db, path, [this] { RebuildMainMenus(); });
            if (!failure) {
                setDatabaseMenusEnabled(true);
                if (m_db.isReadOnly())
                    sayReadOnly();
                return true;
            }
        } catch (const std::exception &e) {
            failure = {datastore::StartFault::Other, path, QString::fromUtf8(e.what())};
        } catch (...) {
            failure = {datastore::StartFault::Other, path, QString()};
        }
    }
    // No window may keep working on a half-opened file.
    m_db.close();
    const LanguageFile lf(LanguageCode);
    dialogs::message(this, datastore::startFailureText(failure, LanguageCode), lf.text(Section, "msg004"),
                     MsgIcon::Error, MsgButtons::Ok, failure.details);
    setDatabaseMenusEnabled(false);
    return false;
}

// The windows work on a file they can't write: the user learns it before the
// first edit fails.
void TMDI_Korvalt::sayReadOnly()
{
    const LanguageFile lf(LanguageCode);
    dialogs::message(this, twoLines(lf.text(Section, "msg015"), lf.text(Section, "msg016")),
                     lf.text(Section, "txt021"), MsgIcon::Warning, MsgButtons::Ok);
}

void TMDI_Korvalt::setDatabaseMenusEnabled(bool enabled)
{
    for (const char *name : {"N0", "N4", "N16"})
        action(name)->setEnabled(enabled);
}

// ---------------------------------------------------------------------------
// Game and language

void TMDI_Korvalt::showGame()
{
    const bool reunion = GameVariant == GameReunion;
    m_imageTC->setVisible(!reunion);
    m_imageR->setVisible(reunion);
    action("nX3TC")->setChecked(!reunion);
    action("nX3R")->setChecked(reunion);
}

void TMDI_Korvalt::tickLanguage()
{
    const bool english = LanguageCode == LanguageEnglish;
    action("nRussian")->setChecked(!english);
    action("nEnglish")->setChecked(english);
}

bool TMDI_Korvalt::confirmCloseAll()
{
    const LanguageFile lf(LanguageCode);
    return dialogs::message(this, twoLines(lf.text(Section, "txt024"), lf.text(Section, "txt025")),
                            lf.text(Section, "txt021"), MsgIcon::Warning,
                            MsgButtons::YesNo) == MsgAnswer::Yes;
}

void TMDI_Korvalt::nX3RClick()
{
    switchGame(GameReunion);
}

void TMDI_Korvalt::nX3TCClick()
{
    switchGame(GameTerranConflict);
}

void TMDI_Korvalt::switchGame(const QString &game)
{
    if (GameVariant == game || !confirmCloseAll()) {
        showGame();
        return;
    }
    settings::Save save;
    closeAllChildren();
    GameVariant = game;
    // Written now: a settings file that can't take it is said while the
    // choice is fresh, not at the quit.
    settings::write(settings::MainGame, GameVariant);
    OpenDatabase();
    showGame();
    m_gamePanel->update();
    dialogs::finishSettingsSave(this, save);
}

void TMDI_Korvalt::nRussianClick()
{
    switchLanguage(LanguageRussian);
}

void TMDI_Korvalt::nEnglishClick()
{
    switchLanguage(LanguageEnglish);
}

void TMDI_Korvalt::switchLanguage(const QString &code)
{
    if (LanguageCode == code) {
        tickLanguage();
        return;
    }
    if (!confirmCloseAll()) {
        tickLanguage();
        return;
    }
    settings::Save save;
    closeAllChildren();
    LanguageCode = code;
    settings::write(settings::MainUserInterface, LanguageCode);
    tickLanguage();
    m_gamePanel->update();
    ApplyMainLanguage();
    OpenDatabase();
    dialogs::finishSettingsSave(this, save);
}

// ---------------------------------------------------------------------------
// Status bar

QString TMDI_Korvalt::gamePanelText() const
{
    const LanguageFile lf(LanguageCode);
    const QString name = GameVariant == GameReunion ? lf.text(Section, "txt027") : lf.text(Section, "txt028");
    return name + QString(17, QLatin1Char(' '));
}

QColor TMDI_Korvalt::gamePanelColor() const
{
    // Dark red for Reunion, dark blue for Terran Conflict.
    return GameVariant == GameReunion ? QColor(128, 0, 0) : QColor(0, 0, 128);
}

void TMDI_Korvalt::sBarDrawPanel(QPainter &painter, const QRect &rect) const
{
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(gamePanelColor());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, gamePanelText());
}

// ---------------------------------------------------------------------------
// Child windows

void TMDI_Korvalt::addChild(MdiChild *child)
{
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, &TMDI_Korvalt::keepRoomForFront);
    // Its smallest usable size grows as it fills its lists.
    sub->installEventFilter(this);
    // A window of fixed size has nothing to maximise.
    if (child->minimumSize() == child->maximumSize())
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    child->show();
    if (m_mdiArea->currentSubWindow() != sub)
        m_mdiArea->setActiveSubWindow(sub);
}

QList<MdiChild *> TMDI_Korvalt::childWindows() const
{
    QList<MdiChild *> children;
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : subs) {
        auto *child = qobject_cast<MdiChild *>(sub->widget());
        if (child && !child->isClosing())
            children << child;
    }
    return children;
}

MdiChild *TMDI_Korvalt::activeChild() const
{
    QMdiSubWindow *sub = m_mdiArea->currentSubWindow();
    auto *child = sub ? qobject_cast<MdiChild *>(sub->widget()) : nullptr;
    return child && !child->isClosing() ? child : nullptr;
}

void TMDI_Korvalt::closeAllChildren()
{
    // Each window saves its own settings as it closes: said once for all.
    settings::Save save;
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        QPointer<QMdiSubWindow> sub = *it;
        // Block activation so that the windows about to close don't reload one by one.
        const QSignalBlocker blocker(m_mdiArea);
        if (sub && sub->close() && sub)
            delete sub; // gone now, so nothing sees it while the connection changes
    }
    m_activeSub = m_mdiArea->currentSubWindow();
    dialogs::finishSettingsSave(this, save);
}

void TMDI_Korvalt::setWindowFactory(WindowKind kind, WindowFactory factory)
{
    m_factories[kind] = std::move(factory);
}

void TMDI_Korvalt::subWindowActivated(QMdiSubWindow *sub)
{
    // Focus that leaves the frame (a dialog, another program) changes nothing:
    // the child keeps its state, as it does when the focus comes back. While the
    // previous child minimises, Qt makes it active for a moment; that is no
    // change of the user's.
    keepRoomForFront();
    if (m_switchingChild || !sub || sub == m_activeSub)
        return;
    const QPointer<QMdiSubWindow> next = sub;
    const QPointer<QMdiSubWindow> previous = m_activeSub;
    m_activeSub = sub;
    m_switchingChild = true;
    if (previous) {
        if (auto *child = qobject_cast<MdiChild *>(previous->widget()))
            child->deactivated();
    }
    if (next && m_mdiArea->currentSubWindow() != next)
        m_mdiArea->setActiveSubWindow(next);
    m_switchingChild = false;
    if (!next || m_activeSub != next)
        return;
    if (auto *child = qobject_cast<MdiChild *>(next->widget()))
        child->activated();
}

bool TMDI_Korvalt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && qobject_cast<QMdiSubWindow *>(watched))
        keepRoomForFront();
    return QMainWindow::eventFilter(watched, event);
}

// A window that fills the work area (the planner, a test window, a factories
// window) is laid out for no less than its smallest usable size: below that its
// names would be cut and its buttons overlap. So the main window can be made no
// smaller than that, as far as the screen holds it beside the main window's own
// bars and frame.
void TMDI_Korvalt::keepRoomForFront()
{
    QSize least(0, 0);
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList();
    for (const QMdiSubWindow *sub : subs) {
        if (sub->isMaximized() && !sub->isMinimized() && sub->widget())
            least = least.expandedTo(sub->widget()->minimumSizeHint());
    }
    if (const QScreen *screen = this->screen()) {
        const QSize chrome = frameGeometry().size() - m_mdiArea->size();
        least = least.boundedTo(screen->availableGeometry().size() - chrome).expandedTo(QSize(0, 0));
    }
    if (m_mdiArea->minimumSize() != least)
        m_mdiArea->setMinimumSize(least);
}

// The room is worked out again when the window goes to another screen and when
// its screen's area changes (another resolution, a panel added or taken away),
// as it is when the windows change.
void TMDI_Korvalt::followScreen()
{
    QWindow *window = windowHandle();
    if (window && window != m_screenWindow) {
        m_screenWindow = window;
        connect(window, &QWindow::screenChanged, this, &TMDI_Korvalt::followScreen);
    }
    QScreen *now = window ? window->screen() : screen();
    if (now != m_roomScreen) {
        disconnect(m_roomScreenArea);
        m_roomScreen = now;
        if (now)
            m_roomScreenArea =
                connect(now, &QScreen::availableGeometryChanged, this, &TMDI_Korvalt::keepRoomForFront);
    }
    keepRoomForFront();
}

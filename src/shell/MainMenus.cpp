// The main window's menus: the fixed tree, its captions, the menus filled from
// the database, the openers of the child windows and the window commands.
#include "shell/MainKorvalt.h"

#include "base/Game.h"
#include "base/LanguageFile.h"
#include "base/LayoutReset.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "planner/ComplexNames.h"
#include "shell/About.h"
#include "shell/DataStore.h"
#include "shell/KorvaltApplication.h"
#include "ui/Dialogs.h"
#include "ui/EmptyMenu.h"
#include "ui/Guarded.h"
#include "ui/MdiChild.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

using namespace korvalt;

namespace {

const char *const Section = "MDI_START";

// Captions from the language files and the database are shown as they are
// written: an "&" is a character, not an accelerator.
QString menuText(QString text)
{
    // Doubling each ampersand makes Qt draw one and take none as a mnemonic, e.g. "R&D" becomes
    // "R&&D", shown as "R&D".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString plainText(const QAction *item)
{
    // Undoes menuText for captions built from a menu item, e.g. "R&&D" gives back "R&D" as stored
    // in the database.
    return item->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace

// Every name asked for must have been registered by createMenus, which the constructor runs before
// FormCreate; the Q_ASSERT checks this only in debug builds.
QAction *TMDI_Korvalt::action(const char *name) const
{
    QAction *item = m_actions.value(QLatin1String(name));
    Q_ASSERT(item);
    return item;
}

// Only submenus are registered here; a plain item's name is found through action alone.
QMenu *TMDI_Korvalt::menu(const char *name) const
{
    QMenu *submenu = m_menus.value(QLatin1String(name));
    Q_ASSERT(submenu);
    return submenu;
}

// Items are made with empty captions except those given fixedText here; ApplyMainLanguage fills
// the rest from FormCreate and on each language switch.
void TMDI_Korvalt::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MDIMenu"));

    // A submenu is found by its name as a QMenu and, through its menu action, as a QAction.
    auto addMenu = [this](QWidget *owner, const char *name, const QString &caption = QString()) {
        QMenu *submenu = nullptr;
        // The owner must be a QMenu or the QMenuBar: anything else is cast to QMenuBar unchecked.
        if (auto *parentMenu = qobject_cast<QMenu *>(owner))
            submenu = parentMenu->addMenu(caption);
        else
            submenu = static_cast<QMenuBar *>(owner)->addMenu(caption);
        submenu->setObjectName(QLatin1String(name));
        // Naming the menu action too lets action() reach a submenu, as setDatabaseMenusEnabled
        // does for N0 and N4 and ApplyMainLanguage does for every submenu caption.
        submenu->menuAction()->setObjectName(QLatin1String(name));
        m_menus.insert(QLatin1String(name), submenu);
        m_actions.insert(QLatin1String(name), submenu->menuAction());
        return submenu;
    };
    // A handler is a member taking no arguments; each click runs it through guarded with this
    // window, as the items RebuildMainMenus adds are run.
    auto addItem = [this](QMenu *owner, const char *name, void (TMDI_Korvalt::*handler)(),
                          const QString &caption = QString(), bool checkable = false) {
        QAction *item = owner->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(checkable);
        m_actions.insert(QLatin1String(name), item);
        connect(item, &QAction::triggered, this,
                [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
        return item;
    };

    // N0 and N4 here, with N16 below, are the entries setDatabaseMenusEnabled turns off while no
    // database is open.
    QMenu *file = addMenu(bar, "N0");
    addItem(file, "N1", &TMDI_Korvalt::N1Click);
    // Filled by RebuildMainMenus with the saved complexes' names.
    addMenu(file, "N14");
    file->addSeparator();
    addItem(file, "N3", &TMDI_Korvalt::N3Click);

    QMenu *editor = addMenu(bar, "N4");
    addItem(editor, "N5", &TMDI_Korvalt::N5Click);
    addMenu(editor, "N8");
    addItem(editor, "N6", &TMDI_Korvalt::N6Click);
    editor->addSeparator();
    addItem(editor, "N7", &TMDI_Korvalt::N7Click);
    QMenu *production = addMenu(editor, "N10");
    addMenu(production, "N11");
    addItem(production, "N12", &TMDI_Korvalt::N12Click);
    addItem(production, "N13", &TMDI_Korvalt::N13Click);

    QMenu *service = addMenu(bar, "N15");
    // These four captions, with N20 below, come from fixedText and are not in ApplyMainLanguage's
    // table, so they stay the same in either interface language.
    QMenu *language = addMenu(service, "Language1", fixedText(Section, "Language1"));
    addItem(language, "nRussian", &TMDI_Korvalt::nRussianClick, fixedText(Section, "nRussian"), true);
    addItem(language, "nEnglish", &TMDI_Korvalt::nEnglishClick, fixedText(Section, "nEnglish"), true);
    QMenu *game = addMenu(service, "N27");
    // Checkable, so a click ticks the item before its handler runs; switchGame calls showGame on
    // every path, also when the switch is refused, to set both ticks again from GameVariant.
    addItem(game, "nX3R", &TMDI_Korvalt::nX3RClick, QString(), true);
    addItem(game, "nX3TC", &TMDI_Korvalt::nX3TCClick, QString(), true);
    service->addSeparator();
    addItem(service, "N16", &TMDI_Korvalt::N16Click);
    addItem(service, "N17", &TMDI_Korvalt::N17Click);
    service->addSeparator();
    addItem(service, "N19", &TMDI_Korvalt::N19Click);

    // Entries after the separator are rebuilt by fillWindowMenu each time the menu opens.
    QMenu *windows = addMenu(bar, "WindowMenu");
    addItem(windows, "N26", &TMDI_Korvalt::N26Click);
    windows->addSeparator();
    connect(windows, &QMenu::aboutToShow, this, &TMDI_Korvalt::fillWindowMenu);

    QMenu *help = addMenu(bar, "N20", fixedText(Section, "N20"));
    addItem(help, "N21", &TMDI_Korvalt::N21Click);
    help->addSeparator();
    addItem(help, "N23", &TMDI_Korvalt::N23Click);

    // The lists filled from the database: no saved complex yet, or no race.
    for (const char *name : {"N14", "N8", "N11"})
        ui::disableWhileEmpty(menu(name));
}

void TMDI_Korvalt::ApplyMainLanguage()
{
    // Qt's own texts are switched first, then the menu captions below.
    korvalt::applyQtTranslation(LanguageCode);
    struct Caption
    {
        const char *key;
        const char *item;
    };
    // Each entry pairs a key in Section with an object name that createMenus registered; txt027
    // and txt028 also name the game in the status bar panel.
    static const Caption captions[] = {
        {"txt001", "N0"},  {"txt002", "N1"},  {"txt003", "N14"},  {"txt004", "N3"},
        {"txt005", "N4"},  {"txt006", "N5"},  {"txt007", "N8"},   {"txt008", "N6"},
        {"txt009", "N7"},  {"txt010", "N10"}, {"txt011", "N11"},  {"txt012", "N12"},
        {"txt013", "N13"}, {"txt014", "N15"}, {"txt015", "N16"},  {"txt016", "N17"},
        {"txt017", "N19"}, {"txt018", "N21"}, {"txt019", "N23"},  {"txt022", "WindowMenu"},
        {"txt023", "N26"}, {"txt026", "N27"}, {"txt027", "nX3R"}, {"txt028", "nX3TC"},
    };
    // One LanguageFile is read for all 24 captions.
    const LanguageFile lf(LanguageCode);
    for (const Caption &caption : captions)
        action(caption.item)->setText(menuText(lf.text(Section, caption.key)));
}

// The three lists are emptied first, so a database error thrown while refilling leaves them empty
// or partly filled.
void TMDI_Korvalt::RebuildMainMenus()
{
    QMenu *ranks = menu("N8");
    QMenu *factories = menu("N11");
    QMenu *tests = menu("N14");
    // QMenu::clear deletes the actions the menu owns, and with them the connections to the old
    // items.
    ranks->clear();
    factories->clear();
    tests->clear();

    const QSqlDatabase db = m_db.handle();
    for (const datastore::RaceItem &race : datastore::raceMenuItems(db, LanguageCode)) {
        // The race id, kept as text in the item's data, becomes the window key in openChild, so
        // each race has at most one ranks window and one factories window.
        const QString id = QString::number(race.id);
        QAction *rankItem = ranks->addAction(menuText(race.name));
        rankItem->setData(id);
        connect(rankItem, &QAction::triggered, this,
                [this, rankItem] { guarded(this, [this, rankItem] { OpenRaceRanks(rankItem); }); });
        QAction *factoryItem = factories->addAction(menuText(race.name));
        factoryItem->setData(id);
        connect(factoryItem, &QAction::triggered, this, [this, factoryItem] {
            guarded(this, [this, factoryItem] { OpenRaceFactories(factoryItem); });
        });
    }
    // The complex's name is both the item's data and the test window's key.
    for (const QString &name : planner::savedComplexNames(db)) {
        QAction *item = tests->addAction(menuText(name));
        item->setData(name);
        connect(item, &QAction::triggered, this,
                [this, item] { guarded(this, [this, item] { OpenComplexTest(item); }); });
    }
}

// ---------------------------------------------------------------------------
// Openers

MdiChild *TMDI_Korvalt::openChild(WindowKind kind, const QString &key, const QString &caption,
                                  const std::function<void()> &beforeCreate)
{
    // A test window is found by its key alone, whatever kind holds that key.
    const bool keyOnly = kind == WindowKind::Complex;
    // Searches newest first and returns a match without calling the factory or beforeCreate; a
    // second frmCalc open, for instance, keeps the current ComplexName.
    const QString kindName = windowKindName(kind);
    const QList<MdiChild *> children = childWindows();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        MdiChild *child = *it;
        // For Complex any child with the same key matches whatever its kind; other kinds need both
        // key and kind to match.
        if (child->windowKey() != key || (!keyOnly && child->kind() != kindName))
            continue;
        if (QMdiSubWindow *sub = child->subWindow())
            chooseChild(sub, true);
        return child;
    }

    // An empty factory, or one that returns null, opens nothing; in the second case beforeCreate
    // has already run.
    const WindowFactory factory = m_factories.value(kind);
    if (!factory)
        return nullptr;
    if (beforeCreate)
        beforeCreate();
    MdiChild *child = factory(*this, key, this);
    if (!child)
        return nullptr;
    // The key is set here, after creation, so later searches by key find this window.
    child->setWindowKey(key);
    // A null caption, as the Calc, Races, Sectors and Ware openers pass, leaves the title the
    // factory set.
    if (!caption.isNull())
        child->setWindowTitle(caption);
    addChild(child);
    return child;
}

// The window already in front is not activated again, and a main window made
// smaller since may have left it out of reach: it is fitted here as an
// activation fits it.
void TMDI_Korvalt::chooseChild(QMdiSubWindow *sub, bool makeNormal)
{
    // Held as a QPointer and checked before fitToWorkArea, so a child gone during showNormal or
    // activation is not touched.
    const QPointer<MdiChild> child = qobject_cast<MdiChild *>(sub->widget());
    if (makeNormal || sub->isMinimized())
        sub->showNormal();
    m_mdiArea->setActiveSubWindow(sub);
    if (child)
        child->fitToWorkArea();
}

QString TMDI_Korvalt::captionText(WindowKind kind) const
{
    // The kind's name, in Latin-1, is the language-file section; txt001 there is the window's
    // caption.
    const QByteArray section = windowKindName(kind).toLatin1();
    return LanguageFile(LanguageCode).text(section.constData(), "txt001");
}

void TMDI_Korvalt::N1Click()
{
    // Runs only when a new calculator window is made, starting it on FreeComplexName.
    openChild(WindowKind::Calc, QStringLiteral("frmCalc"), QString(),
              [this] { ComplexName = FreeComplexName; });
}

void TMDI_Korvalt::N3Click()
{
    // Closing the main window leads to closeEvent, where FormClose saves the settings.
    close();
}

void TMDI_Korvalt::N5Click()
{
    openChild(WindowKind::Races, QStringLiteral("frmRaces"), QString(), {});
}

void TMDI_Korvalt::N6Click()
{
    openChild(WindowKind::Sectors, QStringLiteral("frmSectors"), QString(), {});
}

void TMDI_Korvalt::N7Click()
{
    openChild(WindowKind::Ware, QStringLiteral("frmWare"), QString(), {});
}

void TMDI_Korvalt::N12Click()
{
    openChild(WindowKind::Solar, QStringLiteral("frmSolar"), captionText(WindowKind::Solar), {});
}

void TMDI_Korvalt::N13Click()
{
    openChild(WindowKind::Mines, QStringLiteral("frmMines"), captionText(WindowKind::Mines), {});
}

void TMDI_Korvalt::OpenRaceFactories(QAction *item)
{
    const QString raceId = item->data().toString();
    // Caption and race name joined by one space; plainText undoes menuText's doubling, so the
    // title shows the name as stored.
    openChild(WindowKind::Fabs, raceId, captionText(WindowKind::Fabs) + QLatin1Char(' ') + plainText(item),
              {});
}

void TMDI_Korvalt::OpenRaceRanks(QAction *item)
{
    const QString raceId = item->data().toString();
    openChild(WindowKind::Ranks, raceId, captionText(WindowKind::Ranks) + QLatin1Char(' ') + plainText(item),
              {});
}

void TMDI_Korvalt::OpenComplexTest(QAction *item)
{
    const QString name = item->data().toString();
    openChild(WindowKind::Complex, name, captionText(WindowKind::Complex) + QLatin1Char(' ') + name, {});
}

// ---------------------------------------------------------------------------
// Window menu

void TMDI_Korvalt::fillWindowMenu()
{
    QMenu *windows = menu("WindowMenu");
    // m_windowListActions holds only the entries below the separator, so N26 and the separator
    // stay.
    for (QAction *item : std::as_const(m_windowListActions)) {
        windows->removeAction(item);
        delete item;
    }
    m_windowListActions.clear();

    const QMdiSubWindow *current = m_mdiArea->currentSubWindow();
    int number = 0;
    for (MdiChild *child : childWindows()) {
        QMdiSubWindow *sub = child->subWindow();
        if (!sub)
            continue;
        ++number;
        // Only the first nine get a mnemonic: with 12 windows, "&1" to "&9" are numbered and the
        // last three show their titles alone; children without a subwindow are skipped and not
        // counted.
        const QString prefix = number < 10 ? QStringLiteral("&%1 ").arg(number) : QString();
        QAction *item = windows->addAction(prefix + menuText(sub->windowTitle()));
        item->setCheckable(true);
        item->setChecked(sub == current);
        // The entry outlives its window until the menu is next opened, so the target is checked
        // before use; makeNormal is false, so a maximised window stays maximised while a minimised
        // one is restored.
        const QPointer<QMdiSubWindow> target = sub;
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                chooseChild(target, false);
        });
        m_windowListActions << item;
    }
}

void TMDI_Korvalt::N26Click()
{
    if (QMdiSubWindow *sub = m_mdiArea->currentSubWindow())
        sub->close();
}

// ---------------------------------------------------------------------------
// Layout reset, help, About

void TMDI_Korvalt::N19Click()
{
    // Placing the main window and writing every kind's reset values are one save, so a failure is
    // reported once.
    settings::Save save;
    placeWindow(QPoint(layout::MainLeft, layout::MainTop), QSize(layout::MainWidth, layout::MainHeight));

    MdiChild *active = activeChild();
    auto newestOfKind = [this](WindowKind kind) -> MdiChild * {
        const QList<MdiChild *> children = childWindows();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if ((*it)->kind() == windowKindName(kind))
                return *it;
        }
        return nullptr;
    };
    // The active window of a kind takes the sizes at once; otherwise the next
    // window of that kind reads them from the settings file.
    auto reset = [active](MdiChild *target, WindowKind kind) {
        // Only the active window can take the sizes at once; for Fabs and Complex the target is
        // the newest of its kind, so with two factory windows open and the older one active, the
        // values go to the settings file instead.
        if (!(active && target == active && active->resetLayout()))
            layout::writeResetValues(windowKindName(kind));
    };
    auto activeOfKind = [active](WindowKind kind) {
        return active && active->kind() == windowKindName(kind) ? active : nullptr;
    };
    reset(activeOfKind(WindowKind::Calc), WindowKind::Calc);
    reset(newestOfKind(WindowKind::Fabs), WindowKind::Fabs);
    reset(activeOfKind(WindowKind::Mines), WindowKind::Mines);
    reset(newestOfKind(WindowKind::Complex), WindowKind::Complex);
    dialogs::finishSettingsSave(this, save);
}

void TMDI_Korvalt::N21Click()
{
    // A missing help file shows nothing.
    const QString path = joinPath(programDir(), QStringLiteral("korvalt.html"));
    // The warning shows only when the file exists and the desktop could not open it.
    if (QFileInfo(path).isFile() && !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        const LanguageFile lf(LanguageCode);
        dialogs::message(this, twoLines(lf.text(Section, "msg017"), QDir::toNativeSeparators(path)),
                         lf.text(Section, "msg004"), MsgIcon::Warning);
    }
}

void TMDI_Korvalt::N23Click()
{
    TfrmAbout::execAbout(this);
}

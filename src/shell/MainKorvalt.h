#pragma once

#include "base/Database.h"
#include "base/ShellContext.h"
#include "shell/Archive.h"
#include "shell/KeptAside.h"
#include "shell/WindowFactories.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSet>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPainter;
class QScreen;
class QStatusBar;
class QWindow;
class MdiChild;

namespace korvalt {
class LanguageFile;
}

// The main window: the MDI frame that holds every working window, the menus,
// the status bar and the one database connection.
class TMDI_Korvalt : public QMainWindow, public ShellContext
{
    Q_OBJECT
public:
    explicit TMDI_Korvalt(QWidget *parent = nullptr);
    ~TMDI_Korvalt() override;

    // ShellContext
    QSqlDatabase database() const override { return m_db.handle(); }
    QString languageCode() const override { return LanguageCode; }
    QString gameVariant() const override { return GameVariant; }
    QString complexName() const override { return ComplexName; }
    void setComplexName(const QString &name) override { ComplexName = name; }
    void rebuildMainMenus() override { RebuildMainMenus(); }

    // The game's data folder, ending in "/".
    QString GetDataDir() const;
    // First-start copy, connection, schema upgrade and menus; on failure the
    // error box and File, Editor and the archive command disabled. Returns
    // whether the database is open. A database kept closed is not opened.
    bool OpenDatabase();
    // Refills the race menus and the saved-complex menu; DbError escapes.
    void RebuildMainMenus();
    // The menu captions in the interface language.
    void ApplyMainLanguage();

    // Hosts a new child window in the MDI area and shows it.
    void addChild(MdiChild *child);
    // The open child windows in creation order (closing ones left out).
    QList<MdiChild *> childWindows() const;
    // The child window that has the focus, or the last one that had it.
    MdiChild *activeChild() const;
    // Closes every child window, the last created first.
    void closeAllChildren();

    // Replaces the factory of one kind of window; an empty one makes its
    // openers do nothing.
    void setWindowFactory(WindowKind kind, WindowFactory factory);

    // Shows the window in front of the others (a second start asks for it).
    void bringToFront();

    // The status bar's game name and its colour.
    QString gamePanelText() const;
    QColor gamePanelColor() const;
    // Draws the game name into the owner-drawn panel.
    void sBarDrawPanel(QPainter &painter, const QRect &rect) const;

    QMdiArea *mdiArea() const { return m_mdiArea; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createStatusBar();
    void FormCreate();
    void FormClose();
    void ReadGameVariant();
    // Moves the frame to framePos and gives the client area size, both fitted
    // to the screens with the frame as far as it is known.
    void placeWindow(const QPoint &framePos, const QSize &size);
    void fitFrame();
    bool openDatabaseNow();
    void setDatabaseMenusEnabled(bool enabled);
    void sayReadOnly();
    void showGame();
    void tickLanguage();

    void nX3RClick();
    void nX3TCClick();
    void switchGame(const QString &game);
    void nRussianClick();
    void nEnglishClick();
    void switchLanguage(const QString &code);
    bool confirmCloseAll();

    void subWindowActivated(QMdiSubWindow *sub);
    // The work area gets no smaller than the window filling it can be used at.
    void keepRoomForFront();
    // That room is bounded by the screen the window is on, which may change.
    void followScreen();
    void fillWindowMenu();

    // Opens a window of the kind under the key, or restores the open one;
    // beforeCreate runs only when a new window is made.
    MdiChild *openChild(WindowKind kind, const QString &key, const QString &caption,
                        const std::function<void()> &beforeCreate);
    QString captionText(WindowKind kind) const;
    // Brings an open window to the front as chosen from a menu (made normal
    // first when asked, or when minimised), wholly in reach.
    void chooseChild(QMdiSubWindow *sub, bool makeNormal);

    void N1Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N12Click();
    void N13Click();
    void OpenRaceFactories(QAction *item);
    void OpenRaceRanks(QAction *item);
    void OpenComplexTest(QAction *item);
    void N16Click();
    void N17Click();
    void RestoreDatabase();
    // Puts back what it can of the files kept aside for the game (as the
    // settings and this run know them) and notes what is left; true while any is.
    bool keepsDatabaseClosed();
    // Notes what lies aside for the game in this run and in the settings (an
    // empty one drops the note), and whether the settings took it.
    void noteKeptAside(const korvalt::datastore::KeptAside &kept);
    // The lines of a box that name the files kept aside and say how to put them
    // back, and whether the settings know of them.
    QString keptFilesText(const korvalt::datastore::KeptAside &kept) const;
    void sayKeptClosed(bool restoring);
    void N19Click();
    void N21Click();
    void N23Click();
    void N26Click();

    QAction *action(const char *name) const;
    QMenu *menu(const char *name) const;

    QString LanguageCode;
    QString GameVariant;
    QString ComplexName;

    korvalt::Database m_db;
    QMdiArea *m_mdiArea = nullptr;
    QStatusBar *m_sBar = nullptr;
    QWidget *m_gamePanel = nullptr;
    QLabel *m_imageTC = nullptr;
    QLabel *m_imageR = nullptr;
    QMap<QString, QAction *> m_actions;
    QMap<QString, QMenu *> m_menus;
    QList<QAction *> m_windowListActions;
    QPointer<QMdiSubWindow> m_activeSub;
    bool m_switchingChild = false;
    QPoint m_askedPos;                // the frame position last asked for
    QSize m_askedSize;                // the client size last asked for
    QSize m_placedSize;               // the client size they were fitted to
    bool m_frameFitted = false;       // fitted again with the window manager's frame
    QPointer<QWindow> m_screenWindow; // whose moves to another screen are followed
    QPointer<QScreen> m_roomScreen;   // whose available area bounds the work area
    QMetaObject::Connection m_roomScreenArea;
    QMap<WindowKind, WindowFactory> m_factories;
    // By game: the files beside its database that a failed restore could not put
    // back. Without them the database would show an older or half-written state
    // and its first write would lose the rest, so it stays closed while they lie
    // aside. The settings note them for the next start; this run knows them also
    // when the settings file refused the note (the games in m_keptUnnoted).
    QMap<QString, korvalt::datastore::KeptAside> m_keptAside;
    QSet<QString> m_keptUnnoted;
};

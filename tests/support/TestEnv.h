#pragma once

#include "shell/KorvaltApplication.h"
#include "support/Patience.h"

#include <QList>
#include <QSize>
#include <QString>

namespace korvalt {
class Database;
}

namespace korvalt::test {

// Points HOME, the XDG folders and TMPDIR at a temporary folder that lives as long
// as the test program and is removed when it ends, so no test ever touches the
// user's own folders or leaves anything behind; the program folder is the build's
// bin folder (databases and language files). Offscreen, the tests get a
// desktop's screen of 1920 x 1080 logical pixels, and `moreScreens` side by side
// to its right: their logical sizes, the same at any font DPI (a test's windows
// moved to a screen too small for them).
void prepareEnvironment(const QList<QSize> &moreScreens = {});

// The temporary home of this test program.
QString tempHome();
// Removes the settings file and the game data folders: a fresh profile.
void resetProfile();
// A name not given out before in this program run ("<prefix>-<n>"): for database
// connections and their folders, so tests need no counters of their own.
QString uniqueName(const QString &prefix);
// A fresh empty folder under the temporary home.
QString freshDir(const QString &name);
// Opens db on a new, empty database of the current schema in a fresh folder.
bool openFreshDatabase(Database &db, const QString &folder);
// Copies a shipped database ("korvalt.mdb" / "korvaltr.mdb") to path.
bool copyShippedDatabase(const QString &fileName, const QString &path);
// Qt Test data rows for each shipped database in each interface language:
// columns "database" ("korvalt.mdb" / "korvaltr.mdb") and "language" ("RUS" / "ENG").
void addShippedDatabaseLanguageRows();

// How many times an optimised build's time a bound on elapsed time allows: the
// sanitizers' checks slow the program down several times over.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int TimeFactor = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int TimeFactor = 4;
#else
inline constexpr int TimeFactor = 1;
#endif
#else
inline constexpr int TimeFactor = 1;
#endif

} // namespace korvalt::test

// A test main with our application object (so exceptions reach the error box)
// and the temporary profile in place before anything reads a path.
#define KORVALT_TEST_MAIN(TestClass) KORVALT_TEST_MAIN_SCREENS(TestClass, )

// The same with more screens beside the desktop's: their logical sizes.
#define KORVALT_TEST_MAIN_SCREENS(TestClass, ...)                                                            \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        korvalt::test::prepareEnvironment({__VA_ARGS__});                                                    \
        KorvaltApplication app(argc, argv);                                                                  \
        TestClass tc;                                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

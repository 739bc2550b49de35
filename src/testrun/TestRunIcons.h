#pragma once

// The test window's pictures, drawn in code.
//
//     GridWare->setImageList(2, testrun_icons::stateList());
//     InsLeft->setToolbarIcon(tbSpeed, 0, testrun_icons::speed(0));
//     InsLeft->setToolbarIcon(tbStart, 0, testrun_icons::word(testrun_icons::Start, "RUS"));

#include <QIcon>
#include <QList>
#include <QString>

namespace korvalt::testrun_icons {

// The state column's pictures, 16 × 16, by index.
enum State {
    Working = 0, // green tick
    Short = 1,   // yellow warning triangle
    Off = 2      // red cross
};
QList<QIcon> stateList();

// The toolbar pictures cover their buttons, so each has a second look for the
// pressed button (the icon's On state): white on dark blue.
//
// The speed buttons' pictures (42 × 16): x1, x10, x50, x100 for buttons 0 to 3.
QIcon speed(int button);

// Words on the start and trade buttons, bold black on white: 56 × 16 for start,
// stop and reset, 84 × 16 for permanently and random.
enum Word { Start, Stop, Reset, Permanently, Random };
// "RUS" and "ENG" give the word in that language; any other code a null icon.
QIcon word(Word word, const QString &languageCode);
// The word's text as drawn.
QString wordText(Word word, const QString &languageCode);

} // namespace korvalt::testrun_icons

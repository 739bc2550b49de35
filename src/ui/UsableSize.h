#pragma once

#include <QSize>

class QAbstractScrollArea;
class QWidget;

// The least room a view of a window needs to be of use, whatever room the window
// and the panels around it are given: a size stored on a larger screen, a drag, a
// smaller main window. Held as the views' minimum sizes, which every layout and
// splitter around them keeps in turn, so a panel holding a view, or boxes of
// controls, is never squeezed below what it shows.
namespace korvalt::ui::usable {

// Rows a grid or an inspector shows at least below its header.
inline constexpr int ViewRows = 3;
// Lines a list or a note inside an editing box shows at least.
inline constexpr int ListLines = 2;
// Average characters across that any view shows at least.
inline constexpr int Characters = 20;

// A view that knows what its content needs across at least, from what it shows
// now: a grid its fixed columns, the beginning of its names and room to scroll
// each figure column into view whole; an inspector the beginning of its captions
// beside its widest value whole.
class LeastWidth
{
public:
    // Inside the view's frame and scroll bars.
    virtual int leastContentWidth() const = 0;

protected:
    ~LeastWidth() = default;
};

// The usable size of a view (a grid, an inspector, a list or a note): at least
// its least content width, where it says one.
QSize viewSize(const QAbstractScrollArea *view);

// Gives every view of the window its usable size as its minimum: not the views
// inside another view (its headers, frozen columns, editors) nor those of its
// drop-down lists and other pop-ups.
void holdViews(QWidget *window);

// A view its window holds (one with a minimum width) keeps room for what it
// shows now; the others are sized freely.
void holdAgain(QAbstractScrollArea *view);

} // namespace korvalt::ui::usable

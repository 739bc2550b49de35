#pragma once

#include "planner/ComplexGrid.h"

#include <QObject>
#include <QVector>

#include <functional>

#include <QMouseEvent>

class QKeyEvent;

namespace korvalt::calc {
class Texts;
}
namespace korvalt::ui {
class Grid;
}

namespace korvalt::planner {

// The planner's complex grid GridComplex: the stations of the current complex in
// their sections, with the row data behind every grid row. It keeps the row the
// player last selected or clicked (CurrentRow) and lets the yield be typed only
// on the row of a single mine.
class ComplexGridPane : public QObject
{
    Q_OBJECT
public:
    explicit ComplexGridPane(QObject *parent = nullptr);

    ui::Grid *grid() const { return m_grid; }

    // Rebuilds the grid from its rows and selects the last one.
    void show(const QVector<ComplexGridRow> &rows, const calc::Texts &texts);

    const QVector<ComplexGridRow> &rows() const { return m_rows; }
    // The row's data as last shown, or nullptr for no row.
    const ComplexGridRow *row(int row) const;
    int currentRow() const { return m_currentRow; }
    int rowCount() const;
    // Column 3 as shown: the count and name, or a section caption.
    QString nameText(int row) const;
    QList<int> highlightedRows() const;
    // A mine of the complex (of any mined ware, or only of those whose yield is typed).
    bool hasMine(bool onlyMinedByYield) const;

    // A mine's yield was stored: its yield, cycle and units cells follow.
    void showYield(int row, int yield, const QString &cycle, int units);
    // A refused yield: the cell shows the stored one again.
    void restoreYield(int row);
    // Selects the row whose hidden id is idText and scrolls it into view.
    void reselectById(const QString &idText);

    // The window's key handler for the grid (true: the key was used).
    void setKeyHandler(std::function<bool(QKeyEvent *)> handler) { m_keyHandler = std::move(handler); }

Q_SIGNALS:
    // The player confirmed a value in the yield cell of a single mine's row.
    void yieldEdited(int row, const QVariant &value);
    // A mouse button went up over the grid (the window prepares and opens its popup).
    void mouseReleased(QMouseEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setup();
    // The columns after the name fit what they show; the name takes the rest.
    void fitColumns();
    // The products give way to the section captions in the name column.
    void leaveCaptionsRoom();
    void selectComplexRow(int row);
    void selectLastRow();

    ui::Grid *m_grid = nullptr;
    QVector<ComplexGridRow> m_rows; // by grid row
    int m_currentRow = -1;
    int m_fittedProductWidth = 0; // what the products need
    int m_captionsWidth = 0;      // what the section captions beside column captions need
    std::function<bool(QKeyEvent *)> m_keyHandler;
};

} // namespace korvalt::planner

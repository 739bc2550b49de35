#pragma once

#include "planner/Economics.h"

#include <QObject>

namespace korvalt::ui {
class Grid;
}

namespace korvalt::planner {

// The planner's economics grid GridPrice. It shows an economics model as it is
// and keeps it: the text report is written from the same model.
class EconomicsPane : public QObject
{
    Q_OBJECT
public:
    explicit EconomicsPane(QObject *parent = nullptr);

    ui::Grid *grid() const { return m_grid; }

    // Rebuilds the grid from the model. The figure columns take the width of their
    // widest header and figure (headers bold), so none is cut; the ware names take
    // what is left.
    void show(const Economics &economics, const EconomicsTexts &texts);
    // An empty grid (a complex without rows, or economics that could not be worked out).
    void clear();
    const Economics &economics() const { return m_economics; }

private:
    void setup();
    void fitColumns(const EconomicsTexts &texts);

    ui::Grid *m_grid = nullptr;
    Economics m_economics;
};

} // namespace korvalt::planner

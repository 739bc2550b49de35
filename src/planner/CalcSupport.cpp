#include "planner/CalcSupport.h"

#include <QApplication>

namespace korvalt::calc {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace korvalt::calc

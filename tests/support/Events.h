#pragma once

#include <QCoreApplication>

namespace korvalt::test {

// Delivers every event already posted (queued calls included), so a test can
// assert that something did not happen without waiting for it.
inline void flushPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace korvalt::test

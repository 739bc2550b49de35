#pragma once

#include <QString>

namespace korvalt {

// The program's version as four numbers joined by dots ("1.0.0.0").
QString fileVersionText();

// A dotted version of one to four numbers as exactly four ("1.2" -> "1.2.0.0").
QString fourPartVersion(const QString &version);

} // namespace korvalt

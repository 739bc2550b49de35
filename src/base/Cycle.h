#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace korvalt {

// Cycles are times of day stored as "hh:mm:ss" text (shorter than 24 hours).
// Milliseconds ("hh:mm:ss.zzz") are accepted and ignored.
std::optional<int> parseCycle(const QString &text);

// Seconds of a stored cycle; an empty or malformed value throws DbError.
int cycleSeconds(const QVariant &stored);

// "hh:mm:ss" of a number of seconds (0 to 86399; larger values wrap as times of day do).
QString cycleText(int seconds);

} // namespace korvalt

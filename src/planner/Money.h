#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace korvalt::planner {

// Number texts of the planner. Rates and money are shown with two decimals in the
// given locale's separators, a half rounded away from zero. Tests pin the locale;
// the windows pass QLocale::system().

// The value in hundredths, rounded half away from zero on its exact binary value.
// Throws std::domain_error for an infinity, a NaN or a value beyond 9e16.
qint64 roundedCents(double value);

// Two decimals with thousands separators ("1 234,50"): rates and money.
QString numberText(double value, const QLocale &locale);

// Two decimals without thousands separators ("1234,50"): a value rounded to
// two decimals, as the deficit test compares it.
QString fixedText(double value, const QLocale &locale);

// a < b once both are rounded to two decimals: rates that differ only beyond the
// second decimal compare equal.
bool lessAtTwoDecimals(double a, double b);

// "H:MM:SS" of a time in hours, each part with a leading zero below 10 and the
// hours not limited ("333:20:00"); nullopt when the hours are negative, not a
// number or too many to count in 64 bits.
std::optional<QString> hoursText(long double hours);

} // namespace korvalt::planner

/*
 * Formats planner numbers through whole hundredths: roundedCents rounds and range-checks a double,
 * centsText builds sign, whole part and two decimals from the locale's symbols, with or without
 * grouping, and hoursText splits a time in hours into hours, minutes and seconds.
 */
#include "planner/Money.h"

#include "base/LanguageFile.h"

#include <cmath>
#include <stdexcept>

namespace korvalt::planner {

namespace {

// Beyond this the cents no longer fit comfortably in 64 bits.
constexpr long double LargestCents = 9e18L;

QString digitsText(qint64 value, const QLocale &locale, bool grouped)
{
    QLocale l(locale);
    // Works on a copy, so the caller's locale keeps its options; only the group separator option
    // is set or cleared.
    QLocale::NumberOptions options = l.numberOptions();
    if (grouped)
        options &= ~QLocale::NumberOptions(QLocale::OmitGroupSeparator);
    else
        options |= QLocale::OmitGroupSeparator;
    l.setNumberOptions(options);
    return l.toString(value);
}

QString centsText(double value, const QLocale &locale, bool grouped)
{
    const qint64 cents = roundedCents(value);
    const qint64 magnitude = cents < 0 ? -cents : cents;
    // The sign follows the rounded cents, so -0.004 rounds to 0 cents and shows no minus.
    QString text = cents < 0 ? locale.negativeSign() : QString();
    text += digitsText(magnitude / 100, locale, grouped);
    text += locale.decimalPoint();
    // Each decimal digit is formatted on its own: 1234.5 gives 123450 cents, whole part 1234, then
    // digits 5 and 0.
    text += digitsText(magnitude % 100 / 10, locale, false);
    text += digitsText(magnitude % 10, locale, false);
    return text;
}

} // namespace

qint64 roundedCents(double value)
{
    if (!std::isfinite(value))
        throw Translated<std::domain_error>(LanguageMessage{"frmCalc", "txt105"});
    // A double times 100 needs at most 60 significant bits: exact in extended precision,
    // so the rounding sees the value itself.
    const long double cents = std::round(static_cast<long double>(value) * 100.0L);
    if (std::fabs(cents) > LargestCents)
        throw Translated<std::domain_error>(LanguageMessage{"frmCalc", "txt106"});
    return static_cast<qint64>(cents);
}

QString numberText(double value, const QLocale &locale)
{
    return centsText(value, locale, true);
}

QString fixedText(double value, const QLocale &locale)
{
    return centsText(value, locale, false);
}

bool lessAtTwoDecimals(double a, double b)
{
    return roundedCents(a) < roundedCents(b);
}

std::optional<QString> hoursText(long double hours)
{
    // The negated comparison also turns away NaN, for which every comparison is false.
    if (!(hours >= 0.0L) || hours >= 9.2e18L)
        return std::nullopt;
    const long long h = static_cast<long long>(hours);
    // Each part is truncated, not rounded: 1.5 hours gives 01:30:00.
    const long double minutes = (hours - h) * 60.0L;
    const long long m = static_cast<long long>(minutes);
    const long double seconds = (minutes - m) * 60.0L;
    const long long s = static_cast<long long>(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace korvalt::planner

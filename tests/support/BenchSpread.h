#pragma once

// The figures the hand-run benchmarks print: the median of the runs and their
// spread, first to third quartile.

#include <QString>
#include <QVector>

#include <algorithm>

namespace korvalt::test {

struct Spread
{
    double median = 0;
    double q1 = 0;
    double q3 = 0;
};

inline Spread spreadOf(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&values](double f) {
        return values[std::min(int(values.size()) - 1, int(f * (values.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.25), at(0.75)};
}

// "1.23 ms (1.10–1.40)"
inline QString figure(const Spread &s, const QString &unit)
{
    return QStringLiteral("%1 %4 (%2–%3)")
        .arg(s.median, 0, 'f', 2)
        .arg(s.q1, 0, 'f', 2)
        .arg(s.q3, 0, 'f', 2)
        .arg(unit);
}

} // namespace korvalt::test

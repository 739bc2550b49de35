/*
 * Converts cycle times between "hh:mm:ss" text and seconds of the day. parseCycle checks and
 * converts the text, cycleSeconds applies it to a stored value and turns a null or malformed one
 * into DbError, and cycleText formats seconds back, wrapped into one day.
 */
#include "base/Cycle.h"

#include "base/Database.h"

#include <QStringList>

namespace korvalt {

std::optional<int> parseCycle(const QString &text)
{
    QString value = text.trimmed();
    const int dot = value.indexOf(QLatin1Char('.'));
    // Everything from the first dot on is dropped, so "01:02:03.500" reads as "01:02:03".
    if (dot >= 0)
        value.truncate(dot);
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts[i];
        // One or two digits each, so "1:2:3" passes as well as "01:02:03".
        if (part.isEmpty() || part.size() > 2)
            return std::nullopt;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        numbers[i] = part.toInt();
    }
    if (numbers[0] > 23 || numbers[1] > 59 || numbers[2] > 59)
        return std::nullopt;
    // For example, "01:02:03" gives 3600 + 120 + 3 = 3723.
    return numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
}

int cycleSeconds(const QVariant &stored)
{
    if (stored.isNull())
        throw DbError(QStringLiteral("The cycle is empty."));
    const std::optional<int> seconds = parseCycle(stored.toString());
    if (!seconds)
        throw DbError(QStringLiteral("The cycle \"%1\" is not a time hh:mm:ss.").arg(stored.toString()));
    return *seconds;
}

QString cycleText(int seconds)
{
    // In C++, -1 % 86400 is -1; adding a day gives 86399, which formats as "23:59:59".
    seconds %= 86400;
    if (seconds < 0)
        seconds += 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace korvalt

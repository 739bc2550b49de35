/*
 * Answers game-specific questions from fixed data: which wares are mined, the power classes, each
 * game variant's rules, and which language column names are read from.
 */
#include "base/Game.h"

namespace korvalt {

bool isMineWare(int wareId)
{
    return wareId == OreWareId || wareId == SiliconWareId || wareId == NividiumWareId || wareId == IceWareId;
}

const QStringList &powerClasses()
{
    // The list is built once on the first call and shared through the returned reference.
    static const QStringList classes{QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL"),
                                     QStringLiteral("XXL"), QStringLiteral("XXXL")};
    return classes;
}

const GameRules &gameRules(const QString &gameVariant)
{
    static const GameRules terranConflict{
        GameTerranConflict, QStringLiteral("korvalt.mdb"), 65, 68, 251, 15, 5, 2, {66, 67, 68}};
    static const GameRules reunion{GameReunion, QStringLiteral("korvaltr.mdb"), 64, 67, 200, 6, 2, 1,
                                   {65, 66, 67}};
    // Each variant's GameRules is a static, so callers may keep the reference.
    return gameVariant == GameReunion ? reunion : terranConflict;
}

bool isReunion(const QString &gameVariant)
{
    return gameVariant == GameReunion;
}

QString languageColumn(const QString &languageCode)
{
    // Only exactly "ENG" selects English; "eng" or an empty code gives "RUS".
    return languageCode == LanguageEnglish ? LanguageEnglish : LanguageRussian;
}

std::optional<QString> nameInLanguage(const QVariant &eng, const QVariant &rus, const QString &languageCode)
{
    // A null in the chosen column gives no value; the other language is not tried instead.
    const QVariant &value = languageColumn(languageCode) == LanguageEnglish ? eng : rus;
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QString sectorNameColumn(const QString &languageCode)
{
    // For example, "ENG" gives "SECTOR_NAME_ENG", and any other code gives "SECTOR_NAME_RUS".
    return QStringLiteral("SECTOR_NAME_") + languageColumn(languageCode);
}

} // namespace korvalt

/*
 * Keeps one table of the sizes child windows go back to on a layout reset. resetValues groups that
 * table by window section, resetValue looks up a single key in it, and writeResetValues writes one
 * section's values to the settings. The grouped lists are built from the same table on first use,
 * so both lookups agree.
 */
#include "base/LayoutReset.h"

#include <QStringList>

#include <cstring>

namespace korvalt::layout {

namespace {

// Built once, on first use. The order of rows within a section is the order writeResetValues
// writes them. The frmCalc rows take their keys' own defaults; the other rows give fixed sizes.
const std::vector<ResetValue> &allValues()
{
    using namespace settings;
    // clang-format off
    static const std::vector<ResetValue> values{
        {CalcGridPriceHeight, CalcGridPriceHeight.defaultValue},
        {CalcPanFabsWidth, CalcPanFabsWidth.defaultValue},
        {CalcPanRightWidth, CalcPanRightWidth.defaultValue},
        {CalcPanFabsSplitterPosition, CalcPanFabsSplitterPosition.defaultValue},
        {CalcPanDetalsSplitterPosition, CalcPanDetalsSplitterPosition.defaultValue},
        {CalcPanPriceSplitterPosition, CalcPanPriceSplitterPosition.defaultValue},
        {FabsPanEditorHeight, 209},
        {FabsPanNameWidth, 270},
        {FabsPanBottomHeight, 98},
        {MinesMaximized, 0},
        {MinesHeight, 566},
        {MinesWidth, 835},
        {MinesPanEditorHeight, 218},
        {MinesPanNameWidth, 280},
        {MinesPanBottomHeight, 112},
        {ComplexPanDownHeight, 159},
        {ComplexPanLeftWidth, 417},
        {ComplexPanRightWidth, 378},
    };
    // clang-format on
    return values;
}

// Compares the texts, not the pointers, so two IntKey objects that name the same section and key
// match even when their strings lie apart.
bool sameKey(const settings::IntKey &a, const settings::IntKey &b)
{
    return std::strcmp(a.section, b.section) == 0 && std::strcmp(a.key, b.key) == 0;
}

} // namespace

const std::vector<ResetValue> &resetValues(const QString &section)
{
    static const QStringList sections{QStringLiteral("frmCalc"), QStringLiteral("frmFabs"),
                                      QStringLiteral("frmMines"), QStringLiteral("frmComplex")};
    // Each value goes into the list at its section's index in sections, so table order is kept
    // within a section.
    static const std::vector<std::vector<ResetValue>> bySection = [] {
        std::vector<std::vector<ResetValue>> result(sections.size());
        for (const ResetValue &v : allValues())
            result[sections.indexOf(QLatin1String(v.key.section))].push_back(v);
        return result;
    }();
    static const std::vector<ResetValue> none;
    const qsizetype index = sections.indexOf(section);
    // An unknown section gives the shared empty list, and writeResetValues then writes nothing.
    // The match is case-sensitive, so "frmcalc" is unknown.
    return index < 0 ? none : bySection[index];
}

int resetValue(const settings::IntKey &key)
{
    // Searches the whole table in order; the first matching row wins.
    for (const ResetValue &v : allValues()) {
        if (sameKey(v.key, key))
            return v.value;
    }
    return key.defaultValue;
}

void writeResetValues(const QString &section)
{
    for (const ResetValue &v : resetValues(section))
        settings::write(v.key, v.value);
}

} // namespace korvalt::layout

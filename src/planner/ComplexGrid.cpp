/*
 * Turns a complex's station and price rows into the flat row list of the complex grid. GridBuilder
 * splits the stations into two sections by their resurs flag. In each section it lists factories
 * by name then id, then mines either one by one or merged into groups. It ends with a resources
 * section of resources that are bought and that no station produces. Each section's header is
 * added lazily before its first row, so an empty section has none, and stripes alternate from 0
 * after each header. The mine sort order comes from a setting that is rewritten when its stored
 * value is unreadable.
 */
#include "planner/ComplexGrid.h"

#include "base/Cycle.h"
#include "base/Database.h"
#include "base/Settings.h"
#include "planner/ComplexStore.h"

#include <QSet>

#include <algorithm>

namespace korvalt::planner {

// The match is exact and case-sensitive; any other text, including empty, gives nullopt.
std::optional<MineSort> parseSortMines(const QString &stored)
{
    if (stored == QLatin1String("ID"))
        return MineSort::ById;
    if (stored == QLatin1String("ASTEROID"))
        return MineSort::ByAsteroid;
    return std::nullopt;
}

QString sortMinesText(MineSort sort)
{
    return sort == MineSort::ByAsteroid ? QStringLiteral("ASTEROID") : QStringLiteral("ID");
}

MineSort readSortMinesSetting()
{
    const std::optional<MineSort> sort = parseSortMines(settings::read(settings::CalcSortMines));
    if (sort)
        return *sort;
    // An unreadable or missing setting is written back as "ID", so the next read finds a valid
    // value.
    writeSortMinesSetting(MineSort::ById);
    return MineSort::ById;
}

void writeSortMinesSetting(MineSort sort)
{
    settings::write(settings::CalcSortMines, sortMinesText(sort));
}

QString stationDisplayName(const ComplexRow &row, const ReferenceData &reference, const QString &languageCode)
{
    QString typeName;
    // When the reference lacks the type, the stored race and station names are joined as they are.
    if (!reference.typeName(row.idFabs, languageCode, &typeName))
        return row.raceName + QLatin1Char(' ') + row.nameFabs;
    QString name = reference.raceName(row.raceName, languageCode);
    // The space is added only after a non-empty race name, so an unknown race does not leave a
    // leading space.
    if (!name.isEmpty())
        name += QLatin1Char(' ');
    name += typeName;
    const QString powerClass = textOrEmpty(row.fabSize);
    if (!powerClass.isEmpty())
        name += QLatin1Char(' ') + powerClass;
    return name;
}

namespace {

// Rows are ordered by their Russian type name as the database orders text: without regard to case.
int compareNames(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // Names equal apart from case fall back to a case-sensitive compare, so their order is
    // deterministic rather than depending on sort stability.
    return folded != 0 ? folded : QString::compare(a, b);
}

bool byNameThenId(const ComplexRow *a, const ComplexRow *b)
{
    const int names = compareNames(a->nameFabs, b->nameFabs);
    return names != 0 ? names < 0 : a->id < b->id;
}

bool byNameThenYield(const ComplexRow *a, const ComplexRow *b)
{
    const int names = compareNames(a->nameFabs, b->nameFabs);
    if (names != 0)
        return names < 0;
    // An empty yield sorts first, as the database sorts nulls.
    const qint64 ya = a->asteroid.isNull() ? -1 : intOr0(a->asteroid);
    const qint64 yb = b->asteroid.isNull() ? -1 : intOr0(b->asteroid);
    // Equal names and yields fall back to the id, giving a total order.
    return ya != yb ? ya < yb : a->id < b->id;
}

QString productName(int wareId, const QString &storedName, const ReferenceData &reference,
                    const QString &language)
{
    QString name;
    // The reference's localized ware name wins; the stored name is used only when it has none.
    return reference.wareName(wareId, language, &name) ? name : storedName;
}

// "hh:mm:ss" with two digits each and a time of day: the text a cycle is shown as.
bool isShownAsStored(const QString &text)
{
    if (text.size() != 8 || text[2] != QLatin1Char(':') || text[5] != QLatin1Char(':'))
        return false;
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    // Two-digit fields make plain text comparison work. For example, "23:59:59" passes, "24:00:00"
    // fails on the hours, "12:60:00" fails on the minutes, and "7:05:00" fails on length.
    return text.left(2) <= QLatin1String("23") && text[3] <= QLatin1Char('5') && text[6] <= QLatin1Char('5');
}

QString cycleOf(const QVariant &stored)
{
    if (stored.isNull())
        return QString();
    // The planner stores cycles as they are shown: those need no reading and writing again.
    const QString text = stored.toString();
    if (isShownAsStored(text))
        return text;
    // Any other text is parsed and rewritten in the shown form; text that does not parse gives an
    // empty cycle.
    const std::optional<int> seconds = parseCycle(text);
    return seconds ? cycleText(*seconds) : QString();
}

class GridBuilder
{
public:
    explicit GridBuilder(const ComplexGridInput &input) : m_in(input) {}

    QVector<ComplexGridRow> build()
    {
        QVector<const ComplexRow *> factories[2];
        QVector<const ComplexRow *> mines[2];
        for (const ComplexRow &row : m_in.stations) {
            // Rows with resurs 1 go to section 1 and all others to section 0. Each section is
            // split into factories and mines.
            const int section = row.resurs == 1 ? 1 : 0;
            (row.isMine() ? mines : factories)[section].push_back(&row);
        }
        for (int section = 0; section < 2; ++section) {
            // Setting m_pending arms a header for this section; it is only emitted if a row
            // follows.
            m_pending = true;
            std::sort(factories[section].begin(), factories[section].end(), byNameThenId);
            for (const ComplexRow *row : factories[section])
                addChild(stationRow(*row), GridSection(section));
            // Grouped mines always sort by name then id, so the sortMines setting only affects
            // mines shown one by one.
            if (m_in.minesGrouped)
                addMineGroups(mines[section], GridSection(section));
            else
                addMines(mines[section], GridSection(section));
        }
        // Bought resources come last, under their own lazily added header.
        addBoughtResources();
        return m_rows;
    }

private:
    void addChild(ComplexGridRow row, GridSection section)
    {
        if (m_pending) {
            ComplexGridRow header;
            header.kind = GridRowKind::Header;
            header.section = section;
            // The header's caption key is picked by the section's value, which must stay 0, 1 or 2
            // to index this array.
            static const char *const captions[] = {"txt041", "txt042", "txt018"};
            header.captionKey = QLatin1String(captions[int(section)]);
            header.columnCaptions = section != GridSection::Resources;
            m_rows.push_back(header);
            m_pending = false;
        }
        const ComplexGridRow &above = m_rows.last();
        row.section = section;
        // The first row after a header gets stripe 0, and each following row flips it: 0, 1, 0, 1.
        row.stripe = above.kind == GridRowKind::Header ? 0 : 1 - above.stripe;
        m_rows.push_back(row);
    }

    ComplexGridRow stationRow(const ComplexRow &station) const
    {
        ComplexGridRow row;
        row.kind = GridRowKind::Station;
        row.idText = QString::number(station.id);
        row.imageIndex = station.idImage.isNull() ? -1 : intOr0(station.idImage);
        // For example, a count of 3 gives "3x " followed by the display name.
        row.name = QString::number(station.count) + QLatin1String("x ") +
                   stationDisplayName(station, *m_in.reference, m_in.languageCode);
        row.product = productName(station.idProduct, station.nameProduct, *m_in.reference, m_in.languageCode);
        row.cycle = cycleOf(station.cicl);
        row.units = QString::number(station.shtuk);
        row.mine = station.isMine();
        // Only mines carry a yield; factory rows keep the default.
        if (row.mine)
            row.yield = intOr0(station.asteroid);
        row.productIdText = QString::number(station.idProduct);
        row.complexId = station.id;
        row.fabsId = station.idFabs;
        row.productId = station.idProduct;
        row.count = station.count;
        return row;
    }

    void addMines(QVector<const ComplexRow *> mines, GridSection section)
    {
        std::sort(mines.begin(), mines.end(),
                  m_in.sortMines == MineSort::ByAsteroid ? byNameThenYield : byNameThenId);
        for (const ComplexRow *row : mines)
            addChild(stationRow(*row), section);
    }

    void addMineGroups(QVector<const ComplexRow *> mines, GridSection section)
    {
        std::sort(mines.begin(), mines.end(), byNameThenId);
        QVector<QVector<const ComplexRow *>> groups;
        for (const ComplexRow *mine : mines) {
            // Groups are found by a linear search, so they appear in the order their first mine
            // has in the name-then-id order.
            auto group =
                std::find_if(groups.begin(), groups.end(), [mine](const QVector<const ComplexRow *> &g) {
                    return MineGroupKey::of(*g.first()) == MineGroupKey::of(*mine);
                });
            if (group == groups.end())
                groups.push_back({mine});
            else
                group->push_back(mine);
        }
        for (const QVector<const ComplexRow *> &group : groups)
            addChild(groupRow(group), section);
    }

    ComplexGridRow groupRow(const QVector<const ComplexRow *> &mines) const
    {
        const ComplexRow &first = *mines.first();
        ComplexGridRow row;
        row.kind = GridRowKind::MineGroup;
        row.idText = GroupIdText;
        row.imageIndex = first.idImage.isNull() ? -1 : intOr0(first.idImage);
        // The group is named after the smallest station type id among its mines.
        int minFabsId = first.idFabs;
        // Summing in 64 bits keeps many large yields from overflowing.
        qint64 yield = 0; // a sum of 32-bit yields
        for (const ComplexRow *mine : mines) {
            minFabsId = std::min(minFabsId, mine->idFabs);
            yield += intOr0(mine->asteroid);
        }
        // The count is that of the mines, with or without a power class.
        row.count = int(mines.size());
        QString typeName;
        if (m_in.reference->typeName(minFabsId, m_in.languageCode, &typeName)) {
            // The power class is taken from the first mine only.
            const QString powerClass = textOrEmpty(first.fabSize);
            row.name = QStringLiteral("%1x %2").arg(row.count).arg(
                powerClass.isEmpty() ? typeName : typeName + QLatin1Char(' ') + powerClass);
        } else {
            row.name = QStringLiteral("%1x %2").arg(row.count).arg(first.nameFabs);
        }
        row.product = productName(first.idProduct, first.nameProduct, *m_in.reference, m_in.languageCode);
        row.units = GroupUnitsText;
        row.yield = yield;
        row.productIdText = QString::number(first.idProduct);
        row.fabsId = minFabsId;
        row.productId = first.idProduct;
        row.mine = true;
        row.group = MineGroupKey::of(first);
        return row;
    }

    void addBoughtResources()
    {
        QSet<int> produced;
        // A resource produced by any station, in either section, is not listed as bought.
        for (const ComplexRow &row : m_in.stations)
            produced.insert(row.idProduct);
        m_pending = true;
        for (const PriceRow &price : m_in.prices) {
            // Only prices flagged as resources with resurs 1 qualify.
            if (price.resurs != 1 || produced.contains(price.idWare))
                continue;
            ComplexGridRow row;
            row.kind = GridRowKind::BoughtResource;
            row.name = productName(price.idWare, price.wareName, *m_in.reference, m_in.languageCode);
            // The product id text "0" marks these rows; productId still holds the real ware id.
            row.productIdText = QStringLiteral("0");
            row.productId = price.idWare;
            addChild(row, GridSection::Resources);
        }
    }

    const ComplexGridInput &m_in;
    QVector<ComplexGridRow> m_rows;
    bool m_pending = true;
};

} // namespace

QVector<ComplexGridRow> buildComplexGrid(const ComplexGridInput &input)
{
    // A missing reference is replaced by an empty static one, so the builder can always
    // dereference it; the input is copied so the caller's struct is untouched.
    static const ReferenceData none;
    ComplexGridInput checked = input;
    if (!checked.reference)
        checked.reference = &none;
    return GridBuilder(checked).build();
}

QVector<ComplexGridRow> loadComplexGrid(const QSqlDatabase &db, const QString &complexName,
                                        const ReferenceData &reference, const QString &languageCode,
                                        bool minesGrouped)
{
    ComplexGridInput input;
    // Reading the sort setting may also write it, when the stored value is invalid.
    input.sortMines = readSortMinesSetting();
    input.stations = loadStationRows(db, complexName);
    input.prices = loadPriceRows(db, complexName);
    input.reference = &reference;
    input.languageCode = languageCode;
    input.minesGrouped = minesGrouped;
    return buildComplexGrid(input);
}

} // namespace korvalt::planner

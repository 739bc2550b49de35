#include "planner/EconomicsPane.h"

#include "planner/CalcSupport.h"
#include "ui/Grid.h"
#include "ui/StationIcons.h"
#include "ui/TextWidth.h"

#include <QHeaderView>

#include <algorithm>

namespace korvalt::planner {

namespace {

constexpr int HeaderBandHeight = 8;
// The grid's text margins and the grid line beside a cell's text.
constexpr int CellPadding = 7;
// The row tag of a ware's row; the other rows are captions.
const QLatin1String WareRowTag("1");

} // namespace

EconomicsPane::EconomicsPane(QObject *parent)
    : QObject(parent), m_grid(new ui::Grid(qobject_cast<QWidget *>(parent)))
{
    m_grid->setObjectName(QStringLiteral("GridPrice"));
    setup();
}

void EconomicsPane::setup()
{
    ui::Grid *g = m_grid;
    g->addColumn(ui::ColumnKind::Tree, QString(), calc::TreeColumnWidth); // gpTree01
    g->addColumn(ui::ColumnKind::Image, QString(), 20);                   // gpImage
    g->addColumn(ui::ColumnKind::Text, QString(), 169);                   // gpTxt00
    g->addColumn(ui::ColumnKind::Text, QString(), 136);                   // gpTxt02
    g->addColumn(ui::ColumnKind::Text, QString(), 118);                   // gpTxt03
    g->addColumn(ui::ColumnKind::Text, QString(), 112);                   // gpTxt04
    g->addColumn(ui::ColumnKind::Text, QString(), 106);                   // gpTxt05
    g->addColumn(ui::ColumnKind::Text, QString());                        // gpTxt06: the row tag
    g->setColumnHidden(GpTag, true);
    g->setColumnFixedSize(GpTree, true);
    g->setColumnFixedSize(GpImage, true);
    g->setColumnAutoSize(GpName, true);
    for (int column = GpProduction; column <= GpIncome; ++column)
        g->setColumnShowsNumbers(column, true);
    g->setColumnDefault(GpImage, station_icons::Tick);
    g->setImageList(GpImage, station_icons::economicsList());
    g->setFixedColumnCount(2);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setFixedHeight(HeaderBandHeight);
    g->horizontalHeader()->setSectionsMovable(false);
    // A section caption runs on over the empty cells of its row.
    g->setHeaderCaptionsSpanEmptyCells(true);
    // Grey cells are drawn white and bold by the grid; a warning cell gets yellow text.
    g->setFormattingHandler([](const ui::CellFormatting &cell, ui::CellStyle &style) {
        const GridTextStyle warning = gridTextStyle(GridColour::Warning);
        if (!cell.selected && ui::toBgr(cell.background) == gridColourBgr(GridColour::Warning)) {
            style.textColor = ui::fromBgr(warning.bgr);
            style.bold = warning.bold;
        }
    });
}

void EconomicsPane::clear()
{
    m_economics = Economics();
    m_grid->clearRows();
}

void EconomicsPane::show(const Economics &economics, const EconomicsTexts &texts)
{
    m_economics = economics;
    m_grid->beginRebuild();
    int header = -1;
    for (const GridPriceRow &data : m_economics.rows) {
        const int row = data.header || header < 0 ? m_grid->addRow() : m_grid->addChildRow(header);
        if (data.header)
            header = row;
        m_grid->setCellValue(GpImage, row, data.image);
        for (int column = GpName; column <= GpTag; ++column)
            m_grid->setCellText(column, row, data.text[size_t(column)]);
        for (int column = GpTree; column <= GpIncome; ++column) {
            const GridColour colour = data.colour[size_t(column)];
            if (colour != GridColour::None)
                m_grid->setCellColor(column, row, ui::fromBgr(gridColourBgr(colour)));
        }
    }
    m_grid->endRebuild();
    fitColumns(texts);
}

void EconomicsPane::fitColumns(const EconomicsTexts &texts)
{
    QFont bold = m_grid->font();
    bold.setBold(true);
    const QFont &plain = m_grid->font();
    // Every header a column can carry counts, shown or not, so the columns keep
    // their widths from one complex to the next.
    int widest[GpIncome + 1] = {};
    widest[GpProduction] = ui::textAdvance(bold, texts.production);
    widest[GpConsumption] = ui::textAdvance(bold, texts.consumption);
    widest[GpExpenses] = ui::textAdvance(bold, texts.expenses);
    widest[GpIncome] = ui::textAdvance(bold, texts.income);
    for (const GridPriceRow &row : m_economics.rows) {
        for (int column = GpProduction; column <= GpIncome; ++column) {
            const bool strong = row.colour[size_t(column)] == GridColour::HeaderGrey ||
                                gridTextStyle(row.colour[size_t(column)]).bold;
            const QString &text = row.text[size_t(column)];
            widest[column] = std::max(widest[column], ui::textAdvance(strong ? bold : plain, text));
        }
    }
    for (int column = GpProduction; column <= GpIncome; ++column)
        m_grid->setColumnWidth(column, widest[column] + CellPadding);
    // However narrow the grid, the captions show whole and the wares their
    // beginning; the figures beside them scroll.
    m_grid->setColumnLeastWidth(GpName, m_grid->leastTextWidth(GpName, [this](int row) {
        return m_grid->cellText(GpTag, row) != WareRowTag;
    }));
}

} // namespace korvalt::planner

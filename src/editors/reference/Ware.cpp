/*
 * Builds and drives the wares editor: a grid of wares with name, three price columns, size and
 * type, above an editing box with end-product and secondary prices, a find box and the frame's
 * buttons. Ware rows (m_wares) and name rows (m_names) are loaded separately and joined by game
 * number (idWare) through wares::findNameRow, for both the grid and the box. refresh loads both
 * tables, fills and sorts the grid, and selects its first row. save, cmdEditClick and
 * deleteCurrent go through the wares store, and the rows are reloaded before the grid is refilled
 * after each change.
 */
#include "editors/reference/Ware.h"

#include "base/Database.h"
#include "base/ShellContext.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/FindAsYouType.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"
#include "ui/MakeWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;
using korvalt::ui::make;

namespace {

// Columns in the order buildWindow adds them, so each value is its column's index; ColId is
// hidden.
enum { ColId, ColName, ColMin, ColAvg, ColMax, ColSize, ColType };

// The figures' columns as wide as what they hold, the names taking the rest.
void fitFigureColumns(ui::Grid *grid)
{
    // Passed to fitColumnToTexts for ColMin through ColType, which must stay contiguous in the
    // enum for this loop.
    constexpr int Narrowest = 30;
    for (int column = ColMin; column <= ColType; ++column)
        grid->fitColumnToTexts(column, Narrowest);
}

} // namespace

// buildWindow must create every widget before its pointers are handed to the frame below.
TfrmWare::TfrmWare(ShellContext &shell, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmWare"), "frmWare", parent)
{
    buildWindow();
    setGrid(GridWare, Stripes::ByRowNumber, KeyLookup::ShowAlways);
    setEditingBox({GrpWare}, {txtName, txtMin, txtAvg, txtMax, txtSize, cboTip, txtMin2, txtAvg2, txtMax2},
                  GrpWare);
    setFindBox(txtFind);
    setCancDelTexts("txt011", "txt010");
    setMessageTexts("txt003", "txt032");

    // findCandidates runs on each search; keys are ware ids as text, turned back into ints to
    // select the row.
    m_find = new ui::FindAsYouType(
        txtFind, [this] { return findCandidates(); },
        [this](const QString &key) { return selectRowByKey(key.toInt()); }, this);
    connect(m_find, &ui::FindAsYouType::noMatch, this, [this] { run([this] { findNoMatch(); }); });
}

void TfrmWare::buildWindow()
{
    resize(639, 516);

    GridWare = make<ui::Grid>(this, "GridWare");
    GridWare->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    GridWare->addColumn(ColumnKind::Text, QString(), 200);
    // One 75-wide column for each of ColMin through ColType.
    for (int column = ColMin; column <= ColType; ++column)
        GridWare->addColumn(ColumnKind::Text, QString(), 75);
    GridWare->setColumnHidden(ColId, true);
    GridWare->setColumnAutoSize(ColName, true);
    // Only min, avg, max and size are marked as numbers; ColType holds letters.
    for (int column = ColMin; column <= ColSize; ++column)
        GridWare->setColumnShowsNumbers(column, true);
    // Only the name column gets a sort mode here; fillWareGrid sorts by it.
    GridWare->setColumnSort(ColName, ui::SortAs::Text);

    GrpWare = make<QWidget>(this, "GrpWare");
    auto *box = new QGridLayout(GrpWare);
    box->setContentsMargins(4, 4, 4, 4);
    box->setVerticalSpacing(2);
    Label1 = make<QLabel>(GrpWare, "Label1");
    Label2 = make<QLabel>(GrpWare, "Label2");
    Label3 = make<QLabel>(GrpWare, "Label3");
    Label4 = make<QLabel>(GrpWare, "Label4");
    Label5 = make<QLabel>(GrpWare, "Label5");
    Label6 = make<QLabel>(GrpWare, "Label6");
    Label7 = make<QLabel>(GrpWare, "Label7");
    Label8 = make<QLabel>(GrpWare, "Label8");
    Label9 = make<QLabel>(GrpWare, "Label9");
    txtName = make<QLineEdit>(GrpWare, "txtName");
    txtMin = ui::numberEdit(GrpWare, "txtMin");
    txtAvg = ui::numberEdit(GrpWare, "txtAvg");
    txtMax = ui::numberEdit(GrpWare, "txtMax");
    txtMin2 = ui::numberEdit(GrpWare, "txtMin2");
    txtAvg2 = ui::numberEdit(GrpWare, "txtAvg2");
    txtMax2 = ui::numberEdit(GrpWare, "txtMax2");
    txtSize = ui::numberEdit(GrpWare, "txtSize");
    cboTip = make<ui::ComboBox>(GrpWare, "cboTip");
    // The items are wareTypes in order, and the store accepts only those texts.
    cboTip->addItems(wares::wareTypes());
    cboTip->selectNone();

    // Row 0 holds the name across two columns, row 1 the headings over the end-product and
    // secondary columns, rows 2 to 4 min, avg and max with the secondary box in column 2, and rows
    // 5 and 6 size and type.
    box->addWidget(Label4, 0, 0);
    box->addWidget(txtName, 0, 1, 1, 2);
    box->addWidget(Label7, 1, 0);
    box->addWidget(Label8, 1, 1, Qt::AlignHCenter);
    box->addWidget(Label9, 1, 2, Qt::AlignHCenter);
    box->addWidget(Label1, 2, 0);
    box->addWidget(txtMin, 2, 1);
    box->addWidget(txtMin2, 2, 2);
    box->addWidget(Label2, 3, 0);
    box->addWidget(txtAvg, 3, 1);
    box->addWidget(txtAvg2, 3, 2);
    box->addWidget(Label3, 4, 0);
    box->addWidget(txtMax, 4, 1);
    box->addWidget(txtMax2, 4, 2);
    box->addWidget(Label5, 5, 0);
    box->addWidget(txtSize, 5, 1);
    box->addWidget(Label6, 6, 0);
    box->addWidget(cboTip, 6, 1);
    GrpWare->setEnabled(false);

    auto *right = new QWidget(this);
    right->setMinimumWidth(263);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    GrpFind = make<QGroupBox>(right, "GrpFind");
    txtFind = make<QLineEdit>(GrpFind, "txtFind");
    auto *findLayout = new QVBoxLayout(GrpFind);
    findLayout->setContentsMargins(6, 2, 6, 4);
    findLayout->addWidget(txtFind);
    auto *buttons = make<QWidget>(right, "PanButtons");
    placeButtonGrid(buttons);
    rightLayout->addWidget(GrpFind);
    rightLayout->addStretch();
    rightLayout->addWidget(buttons);

    auto *bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(GrpWare);
    bottom->addWidget(right);
    bottom->setStretchFactor(0, 1);
    bottom->setStretchFactor(1, 0);
    bottom->setMinimumHeight(169);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(GridWare);
    split->addWidget(bottom);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({347, 169});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

// Both tables are read, but only m_wares goes to the frame through setRows, so the frame's rows
// are wares and names are looked up by idWare.
void TfrmWare::loadRows()
{
    m_wares = wares::loadWares(db());
    m_names = wares::loadWareNames(db());
    setRows(m_wares);
}

void TfrmWare::refresh()
{
    loadRows();
    fillWareGrid();
    setBrowseState();
    applyCaptions();
    if (GridWare->rowCount() > 0)
        GridWare->selectRow(0); // the first name; the selection shows it
    else
        showCurrent();
    setWindowTitle(text("txt001"));
}

void TfrmWare::fillWareGrid()
{
    GridWare->beginUpdate();
    GridWare->clearRows();
    // If either table is empty the grid stays empty, even when wares exist without names.
    if (!m_wares.isEmpty() && !m_names.isEmpty()) {
        for (const wares::Ware &ware : m_wares) {
            const int row = GridWare->addRow();
            GridWare->setCellText(ColId, row, QString::number(ware.id));
            // A ware with no name row still gets a row, with an empty name cell.
            const int nameRow = wares::findNameRow(m_names, ware.idWare);
            if (nameRow >= 0) {
                GridWare->setCellText(
                    ColName, row,
                    wares::nameIn(m_names.at(nameRow), shell().languageCode()).value_or(QString()));
            }
            // Only the avg cell collapses to one figure when both prices are equal; min and max
            // show both (see priceCell).
            GridWare->setCellText(ColMin, row, wares::priceCell(ware.min1, ware.min2, false));
            GridWare->setCellText(ColAvg, row, wares::priceCell(ware.avg1, ware.avg2, true));
            GridWare->setCellText(ColMax, row, wares::priceCell(ware.max1, ware.max2, false));
            GridWare->setCellText(ColSize, row, textOrEmpty(ware.size));
            GridWare->setCellText(ColType, row, textOrEmpty(ware.type));
        }
        // By name, in the direction the user last chose.
        const QHeaderView *header = GridWare->horizontalHeader();
        const Qt::SortOrder order =
            header->isSortIndicatorShown() && header->sortIndicatorSection() == ColName
                ? header->sortIndicatorOrder()
                : Qt::AscendingOrder;
        GridWare->sortRows(ColName, order);
    }
    fitFigureColumns(GridWare);
    GridWare->endUpdate();
    // The frame is given m_wares again once the grid is filled and sorted.
    setRows(m_wares);
}

void TfrmWare::applyCaptions()
{
    cmdAdd()->setText(text("txt012"));
    cmdCancDel()->setText(text("txt010"));
    cmdEdit()->setText(text("txt013"));
    GrpFind->setTitle(text("txt014"));
    // One text serves both Label4 and the name header; size and type are shared the same way.
    const QString name = text("txt015");
    Label4->setText(name);
    GridWare->setHeaderText(ColName, name);
    Label1->setText(text("txt016"));
    Label2->setText(text("txt017"));
    Label3->setText(text("txt018"));
    const QString size = text("txt019");
    Label5->setText(size);
    GridWare->setHeaderText(ColSize, size);
    const QString type = text("txt020");
    Label6->setText(type);
    GridWare->setHeaderText(ColType, type);
    Label8->setText(text("txt029"));
    Label9->setText(text("txt030"));
    GridWare->setHeaderText(ColMin, text("txt021"));
    GridWare->setHeaderText(ColAvg, text("txt022"));
    GridWare->setHeaderText(ColMax, text("txt023"));
    fitFigureColumns(GridWare);
    // The NumberEdit boxes are cast to QLineEdit so that all eight fit one initializer list;
    // cboTip and the find box are cleared separately.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(txtName), static_cast<QLineEdit *>(txtMin),
                            static_cast<QLineEdit *>(txtAvg), static_cast<QLineEdit *>(txtMax),
                            static_cast<QLineEdit *>(txtSize), static_cast<QLineEdit *>(txtMin2),
                            static_cast<QLineEdit *>(txtAvg2), static_cast<QLineEdit *>(txtMax2)})
        edit->clear();
    cboTip->selectNone();
    txtFind->clear();
}

// Index into m_names of the current ware's first name row, matched by game number; -1 with no
// current row or no name row.
int TfrmWare::currentNameRow() const
{
    return hasCurrentRow() ? wares::findNameRow(m_names, m_wares.at(currentIndex()).idWare) : -1;
}

void TfrmWare::showCurrent()
{
    if (!hasCurrentRow()) {
        // No ware: the secondary prices read as none.
        txtMin2->setText(QStringLiteral("0"));
        txtAvg2->setText(QStringLiteral("0"));
        txtMax2->setText(QStringLiteral("0"));
        return;
    }
    // Empty columns show empty boxes, never the values of the ware shown before.
    const wares::Ware &ware = m_wares.at(currentIndex());
    const int nameRow = currentNameRow();
    // With no name row the name box is emptied.
    txtName->setText(nameRow >= 0
                         ? wares::nameIn(m_names.at(nameRow), shell().languageCode()).value_or(QString())
                         : QString());
    txtMin->setText(textOrEmpty(ware.min1));
    txtAvg->setText(textOrEmpty(ware.avg1));
    txtMax->setText(textOrEmpty(ware.max1));
    txtSize->setText(textOrEmpty(ware.size));
    // A null secondary price shows 0, while a null primary price shows an empty box.
    const auto secondary = [](const QVariant &price) {
        return price.isNull() ? QStringLiteral("0") : price.toString();
    };
    txtMin2->setText(secondary(ware.min2));
    txtAvg2->setText(secondary(ware.avg2));
    txtMax2->setText(secondary(ware.max2));
    // A type other than the four listed shows no entry.
    cboTip->selectText(textOrEmpty(ware.type));
}

QWidget *TfrmWare::firstEditControl() const
{
    return txtName;
}

bool TfrmWare::formKeyPress(QKeyEvent *event)
{
    // A Backspace anywhere in the window leaves the next change of the find box alone.
    if (event->key() == Qt::Key_Backspace && txtFind->isEnabled())
        m_find->skipNextChange();
    return EditorWindow::formKeyPress(event);
}

void TfrmWare::cmdEditClick()
{
    if (!hasCurrentRow())
        return;
    // The save changes the ware's name row: without one there is nothing to edit.
    if (currentNameRow() < 0) {
        warn(text("txt026"), text("txt027"));
        return;
    }
    // The frame starts editing only for a current ware that has a name row.
    EditorWindow::cmdEditClick();
}

// Puts the store's normalised texts back into the boxes; the type combo keeps whatever the user
// chose.
void TfrmWare::showValues(const wares::WareInput &values)
{
    txtName->setText(values.name);
    txtMin->setText(values.min);
    txtAvg->setText(values.avg);
    txtMax->setText(values.max);
    txtMin2->setText(values.min2);
    txtAvg2->setText(values.avg2);
    txtMax2->setText(values.max2);
    txtSize->setText(values.size);
}

void TfrmWare::save()
{
    // The type is empty when nothing is selected, and the store refuses that as NoType.
    const wares::WareInput input{
        txtName->text(), txtMin->text(),  txtAvg->text(),
        txtMax->text(),  txtMin2->text(), txtAvg2->text(),
        txtMax2->text(), txtSize->text(), cboTip->currentIndex() >= 0 ? cboTip->currentText() : QString()};
    wares::SaveResult result;
    if (isAdding()) {
        result = wares::addWare(db(), shell().languageCode(), input);
    } else {
        if (!hasCurrentRow())
            return;
        result = wares::updateWare(db(), shell().languageCode(), currentKey(), input);
    }
    // The values are shown before the error is checked, so a refused save still shows trimmed
    // names, 0 for blank or negative numbers, and 0 in all secondary boxes when the first one is
    // 0.
    showValues(result.values);
    switch (result.error) {
    case wares::WareError::EmptyName:
    case wares::WareError::BadMin:
    case wares::WareError::BadAvg:
    case wares::WareError::BadMax:
    case wares::WareError::BadMin2:
    case wares::WareError::BadAvg2:
    case wares::WareError::BadMax2:
    case wares::WareError::BadSize:
    case wares::WareError::NoType:
    case wares::WareError::MinAboveAvg:
    case wares::WareError::AvgAboveMax:
    case wares::WareError::Min2AboveAvg2:
    case wares::WareError::Avg2AboveMax2:
    case wares::WareError::NameTaken:
    case wares::WareError::KeysUsedUp:
        refuse(wares::ruleText(result.error));
        return;
    case wares::WareError::NotFound:
        // The ware or its name went meanwhile: show the tables as they are.
        refresh();
        return;
    case wares::WareError::None:
        break;
    }
    // Reload and refill before making the saved id current and selecting it by key, since sorting
    // by name may have moved its row.
    loadRows();
    fillWareGrid();
    makeCurrent(result.id);
    setBrowseState();
    selectRowByKey(result.id); // shows the saved ware
}

void TfrmWare::deleteCurrent()
{
    if (!hasCurrentRow())
        return;
    const wares::Ware ware = m_wares.at(currentIndex());
    const QString caption = text("txt003");
    const QString produced = text("txt024");
    // A produced ware is refused before the user is asked; deleteWare checks again inside its
    // transaction, hence the Produced case below.
    if (wares::isProduced(db(), ware.idWare)) {
        warn(produced, caption);
        return;
    }
    const int nameRow = currentNameRow();
    const QString name = nameRow >= 0
                             ? wares::nameIn(m_names.at(nameRow), shell().languageCode()).value_or(QString())
                             : QString();
    // A ware without a name row is asked about with an empty name.
    const QString question = text("txt025") + QLatin1Char(' ') + name + QLatin1Char('?');
    if (!dialogs::confirmDelete(this, question, caption))
        return;
    // NotFound is handled like Deleted: either way the ware is gone and the rows are reloaded.
    switch (wares::deleteWare(db(), ware.id)) {
    case wares::DeleteResult::Produced:
        warn(produced, caption);
        return;
    case wares::DeleteResult::NameMissing:
        warn(text("txt026"), text("txt027"));
        return;
    case wares::DeleteResult::NotFound:
    case wares::DeleteResult::Deleted:
        break;
    }
    loadRows(); // the first ware, by game number, becomes current
    setBrowseState();
    if (hasCurrentRow())
        showCurrent();
    else
        applyCaptions();
    fillWareGrid();
}

// Walks the names rather than the wares, so a ware with several name rows is offered under each.
// Names missing in the current language are skipped.
QVector<ui::FindCandidate> TfrmWare::findCandidates() const
{
    QVector<ui::FindCandidate> candidates;
    for (const wares::WareName &name : m_names) {
        const std::optional<QString> shown = wares::nameIn(name, shell().languageCode());
        if (!shown)
            continue;
        // A name without its ware can't be shown: it is not offered.
        for (const wares::Ware &ware : m_wares) {
            if (ware.idWare == name.idWare) {
                candidates.append({QString::number(ware.id), *shown});
                break;
            }
        }
    }
    return candidates;
}

// Clearing the find box lets the next typing start a new search.
void TfrmWare::findNoMatch()
{
    warn(text("txt028"));
    txtFind->clear();
}

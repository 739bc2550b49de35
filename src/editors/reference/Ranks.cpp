/*
 * Edits the points and titles of one race's ranks on the EditorWindow frame; adding is switched
 * off and the order box is read-only. The race id is parsed once from the text handed to the
 * constructor. refresh loads the ranks, seeds a race that has none from the default race, refills
 * the grid and shows the current rank. save passes the typed text to ranks::saveRank and reloads
 * on success.
 */
#include "editors/reference/Ranks.h"

#include "base/Database.h"
#include "base/ShellContext.h"
#include "ui/Grid.h"
#include "ui/MakeWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace korvalt;
using korvalt::ui::ColumnKind;
using korvalt::ui::make;

namespace {

enum { ColId, ColNotor, ColRank, ColTitle };

QString textOf(const QVariant &value)
{
    // A NULL column shows as an empty string.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

TfrmRanks::TfrmRanks(ShellContext &shell, const QString &raceId, QWidget *parent)
    : EditorWindow(shell, QStringLiteral("frmRanks"), "frmRanks", parent), m_raceIdText(raceId)
{
    bool ok = false;
    const int id = m_raceIdText.trimmed().toInt(&ok);
    // Text that is no whole number leaves the id at -1, which is then used in every query of the
    // window.
    m_raceId = ok ? id : -1;

    buildWindow();
    setGrid(GridRanks, Stripes::ByRowNumber, KeyLookup::ShowAlways);
    setEditingBox({GrpRanks}, {txtNotor, txtRank, txtReputation}, GrpRanks);
    // The fourth button only cancels here.
    setCancDelTexts("txt006", "txt006");
    setMessageTexts("txt003", "txt011");
    setCancelOnly(true);
}

void TfrmRanks::buildWindow()
{
    resize(405, 362);

    GridRanks = make<ui::Grid>(this, "GridRanks");
    GridRanks->addColumn(ColumnKind::Text, QStringLiteral("ID"));
    GridRanks->addColumn(ColumnKind::Text, QString(), 80);
    GridRanks->addColumn(ColumnKind::Text, QString(), 50);
    GridRanks->addColumn(ColumnKind::Text, QString(), 220);
    GridRanks->setColumnHidden(ColId, true);
    GridRanks->setColumnAutoSize(ColTitle, true);
    GridRanks->setFixedColumnCount(3);
    // The grid's own look: its selection greys while an edit box has the keys.
    GridRanks->setSelectionColorKept(false);

    GrpRanks = make<QGroupBox>(this, "GrpRanks");
    auto *box = new QGridLayout(GrpRanks);
    box->setContentsMargins(6, 4, 6, 4);
    Label4 = make<QLabel>(GrpRanks, "Label4");
    Label1 = make<QLabel>(GrpRanks, "Label1");
    Label2 = make<QLabel>(GrpRanks, "Label2");
    // Points may be negative; the digits are limited as in every number box.
    txtNotor = ui::numberEdit(GrpRanks, "txtNotor");
    txtNotor->setAllowNegative(true);
    txtNotor->setPlaceholderText(QString()); // blank points are refused, not read as 0
    txtRank = make<QLineEdit>(GrpRanks, "txtRank");
    txtRank->setReadOnly(true); // a rank keeps its place in the order
    txtReputation = make<QLineEdit>(GrpRanks, "txtReputation");
    box->addWidget(Label4, 0, 0);
    box->addWidget(txtNotor, 1, 0);
    box->addWidget(Label1, 0, 1);
    box->addWidget(txtRank, 1, 1);
    box->addWidget(Label2, 2, 0, 1, 2);
    box->addWidget(txtReputation, 3, 0, 1, 2);
    // The points box gets three parts of the width to the order box's one.
    box->setColumnStretch(0, 3);
    box->setColumnStretch(1, 1);
    GrpRanks->setEnabled(false);

    // Edit, Cancel and OK from top to bottom; no Add.
    cmdCancDel()->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = make<QWidget>(this, "PanButtons");
    placeButtonColumn(buttons);

    auto *bottom = new QWidget(this);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(GrpRanks, 1);
    bottomLayout->addWidget(buttons);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(GridRanks);
    split->addWidget(bottom);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The starting heights 232 and 130 add up to the window's 362; the grid takes any later
    // growth, since only it has a non-zero stretch factor.
    split->setSizes({232, 130});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

void TfrmRanks::loadRanks()
{
    // m_ranks and the frame's rows are replaced together, so currentIndex() keeps indexing
    // m_ranks.
    m_ranks = ranks::loadRanks(db(), m_raceId);
    setRows(m_ranks);
}

void TfrmRanks::refresh()
{
    // The ranks are read first so that an empty race can be seeded before the grid is filled.
    loadRanks();
    setWindowTitle(text("txt001") + QLatin1Char(' ') +
                   ranks::raceName(db(), m_raceId, shell().languageCode()));
    bool keysUsedUp = false;
    // The list is read again only when ranks were copied; a race with ranks, or a refused copy,
    // keeps the list just read.
    if (m_ranks.isEmpty() && ranks::copyDefaultRanks(db(), m_raceId, &keysUsedUp) > 0)
        loadRanks();
    fillRankGrid();
    setBrowseState();
    // applyCaptions empties the three boxes, so showCurrent has to follow it.
    applyCaptions();
    showCurrent();
    // Said once: the box's closing activates the window again.
    if (keysUsedUp && !m_keysUsedUpSaid) {
        m_keysUsedUpSaid = true;
        warn(text("txt012"));
    }
}

void TfrmRanks::fillRankGrid()
{
    GridRanks->beginUpdate();
    GridRanks->clearRows();
    for (const ranks::Rank &rank : m_ranks) {
        const int row = GridRanks->addRow();
        GridRanks->setCellText(ColId, row, QString::number(rank.id));
        // The ID cell is the row's key; points and order are shown as stored, in the RANK, ID
        // order of the query.
        GridRanks->setCellText(ColNotor, row, textOf(rank.notor));
        GridRanks->setCellText(ColRank, row, textOf(rank.rank));
        GridRanks->setCellText(ColTitle, row,
                               ranks::titleIn(rank, shell().languageCode()).value_or(QString()));
    }
    GridRanks->endUpdate();
}

void TfrmRanks::applyCaptions()
{
    cmdCancDel()->setText(text("txt006"));
    cmdEdit()->setText(text("txt007"));
    Label4->setText(text("txt008"));
    Label1->setText(text("txt009"));
    Label2->setText(text("txt010"));
    GridRanks->setHeaderText(ColNotor, text("txt008"));
    GridRanks->setHeaderText(ColRank, text("txt009"));
    GridRanks->setHeaderText(ColTitle, text("txt010"));
    txtNotor->clear();
    txtRank->clear();
    txtReputation->clear();
}

void TfrmRanks::showCurrent()
{
    if (!hasCurrentRow())
        return;
    // An empty column shows an empty field, never the value of the rank shown before.
    const ranks::Rank &rank = m_ranks.at(currentIndex());
    txtNotor->setText(textOf(rank.notor));
    txtRank->setText(textOf(rank.rank));
    // A rank without a title in this language shows an empty title box.
    txtReputation->setText(ranks::titleIn(rank, shell().languageCode()).value_or(QString()));
}

QWidget *TfrmRanks::firstEditControl() const
{
    return txtNotor;
}

void TfrmRanks::browseStateSet()
{
    // Add is turned off on every return to browsing; the order box is enabled while browsing and
    // disabled while editing, and read-only in both.
    cmdAdd()->setEnabled(false);
    txtRank->setEnabled(true);
}

void TfrmRanks::editStateSet()
{
    txtRank->setEnabled(false);
}

void TfrmRanks::save()
{
    if (!hasCurrentRow())
        return;
    // The key is kept so that makeCurrent can find the same rank again after the list is reloaded.
    const int rankId = currentKey();
    const ranks::SaveResult result =
        ranks::saveRank(db(), shell().languageCode(), m_raceId, rankId,
                        ranks::RankInput{txtNotor->text(), txtRank->text(), txtReputation->text()});
    // The title box gets the checked title: trimmed once its check was reached, otherwise as
    // typed.
    txtReputation->setText(result.check.title);
    switch (result.error) {
    case ranks::RankError::BadPoints:
    case ranks::RankError::BadRank:
    case ranks::RankError::EmptyTitle:
        refuse(ranks::ruleText(result.error));
        return;
    case ranks::RankError::NotFound:
        // A vanished rank reloads the whole window instead of being refused.
        refresh();
        return;
    case ranks::RankError::None:
        break;
    }
    loadRanks();
    fillRankGrid();
    makeCurrent(rankId);
    setBrowseState();
    showCurrent();
}

#include "planner/Selsector.h"

#include "base/LanguageFile.h"
#include "base/ShellContext.h"
#include "planner/Sunlight.h"
#include "ui/Dialogs.h"
#include "ui/EditControls.h"
#include "ui/Grid.h"
#include "ui/Guarded.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace korvalt;

namespace {

const char *const Section = "frmSelSector";
// The sector editor's section, whose "no such sector" message the find box shares.
const char *const SectorsSection = "frmSecors";

// The picker's size and parts as drawn for the planner's original font; larger
// texts make them larger.
constexpr int ClientWidth = 445;
constexpr int ClientHeight = 415;
constexpr int PanelHeight = 87;
constexpr int RaceWidth = 100;
constexpr int NameWidth = 183;
constexpr int FilterWidth = 126;
constexpr int ButtonWidth = 98;
constexpr int ButtonHeight = 26;

enum Column { ColId = 0, ColX, ColY, ColRace, ColName, ColSun };

} // namespace

TfrmSelSector::TfrmSelSector(ShellContext &shell, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_shell(shell)
{
    setObjectName(QStringLiteral("frmSelSector"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setModal(true);

    buildLayout();
    ApplyCaptions();
    FillRaceFilter();
    FillSunFilter();
    OpenSectors();
    FillSectorGrid();
    fitSize();

    // Every key reaches the window before the control that has the focus.
    installEventFilter(this);
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

int TfrmSelSector::pickSector(ShellContext &shell, QWidget *parent)
{
    // The owner may go away while the picker is open; then there is no choice.
    QPointer<TfrmSelSector> picker = new TfrmSelSector(shell, parent);
    picker->exec();
    const int sectorId = picker ? picker->selectedSectorId() : 0;
    delete picker.data();
    return sectorId;
}

void TfrmSelSector::buildLayout()
{
    GridSector = new ui::Grid(this);
    GridSector->setObjectName(QStringLiteral("GridSector"));
    GridSector->addColumn(ui::ColumnKind::Text, QStringLiteral("ID"));
    GridSector->addColumn(ui::ColumnKind::Text, QStringLiteral("X"), 40);
    GridSector->addColumn(ui::ColumnKind::Text, QStringLiteral("Y"), 40);
    GridSector->addColumn(ui::ColumnKind::Text, QString(), RaceWidth);
    GridSector->addColumn(ui::ColumnKind::Text, QString(), NameWidth);
    GridSector->addColumn(ui::ColumnKind::List);
    GridSector->setColumnHidden(ColId, true);
    GridSector->setHeaderAlignment(ColX, Qt::AlignCenter);
    GridSector->setHeaderAlignment(ColY, Qt::AlignCenter);
    // Coordinates sort as numbers, so 10 comes after 9.
    GridSector->setColumnSort(ColX, ui::SortAs::Number);
    GridSector->setColumnSort(ColY, ui::SortAs::Number);
    GridSector->setColumnSort(ColRace, ui::SortAs::Text);
    GridSector->setColumnSort(ColName, ui::SortAs::Text);
    GridSector->setColumnSort(ColSun, ui::SortAs::Number);
    GridSector->setColumnItems(ColSun, planner::allSunlightLevelTexts());
    GridSector->setColumnAutoSize(ColName, true);
    for (int column : {ColX, ColY, ColSun})
        GridSector->setColumnShowsNumbers(column, true);
    GridSector->setRowNumberStripes(true);
    connect(GridSector, &ui::Grid::cellDoubleClicked, this,
            [this](int, int) { guarded(this, [this] { ReturnSelectedSector(); }); });

    PanBottom = new QWidget(this);
    PanBottom->setObjectName(QStringLiteral("PanBottom"));

    // Each filter in its titled box; the boxes as wide as their titles and
    // lists need, the find box taking the rest.
    auto groupBox = [this](const char *name, QWidget *control) {
        auto *box = new QGroupBox(PanBottom);
        box->setObjectName(QLatin1String(name));
        auto *inside = new QVBoxLayout(box);
        inside->setContentsMargins(6, 2, 6, 6);
        control->setParent(box);
        inside->addWidget(control);
        return box;
    };
    cboRaces = new ui::ComboBox;
    cboRaces->setObjectName(QStringLiteral("cboRaces"));
    cboSun = new ui::ComboBox;
    cboSun->setObjectName(QStringLiteral("cboSun"));
    for (QComboBox *combo : {static_cast<QComboBox *>(cboRaces), static_cast<QComboBox *>(cboSun)}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMinimumWidth(FilterWidth);
    }
    txtFind = new QLineEdit;
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setMinimumWidth(FilterWidth);
    grpRaces = groupBox("grpRaces", cboRaces);
    grpSun = groupBox("grpSun", cboSun);
    grpSearch = groupBox("grpSearch", txtFind);
    // Any pick, from the open list or by keys on the closed box, applies both filters.
    connect(cboRaces, &QComboBox::activated, this,
            [this](int) { guarded(this, [this] { filterCloseUp(); }); });
    connect(cboSun, &QComboBox::activated, this, [this](int) { guarded(this, [this] { filterCloseUp(); }); });
    connect(txtFind, &QLineEdit::textChanged, this,
            [this](const QString &text) { guarded(this, [this, text] { txtFindChange(text); }); });

    auto button = [this](const char *name) {
        auto *b = new QPushButton(PanBottom);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(ButtonWidth, ButtonHeight);
        // Enter is the window's own key: no button takes it as a default.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdSelect = button("cmdSelect");
    cmdCancel = button("cmdCancel");
    connect(cmdSelect, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { ReturnSelectedSector(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(5);
    filters->addWidget(grpRaces);
    filters->addWidget(grpSun);
    filters->addWidget(grpSearch, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto *bottom = new QVBoxLayout(PanBottom);
    bottom->setContentsMargins(4, 6, 5, 8);
    bottom->setSpacing(4);
    bottom->addLayout(filters);
    bottom->addLayout(buttons);

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(GridSector, 1);
    window->addWidget(PanBottom);
}

// The picker keeps its size, as large as its texts need: every sector's race,
// name and sunlight in their columns, every caption and list item whole.
void TfrmSelSector::fitSize()
{
    int gridWidth = 2 * GridSector->frameWidth() + GridSector->verticalScrollBar()->sizeHint().width();
    for (int column : {ColX, ColY, ColRace, ColName, ColSun}) {
        const int wanted = std::max(GridSector->columnWidth(column), GridSector->columnTextWidth(column));
        if (column != ColName)
            GridSector->setColumnWidth(column, wanted);
        gridWidth += column == ColName ? std::max(NameWidth, wanted) : wanted;
    }
    const QSize bottom = PanBottom->sizeHint();
    setFixedSize(std::max({ClientWidth, gridWidth, bottom.width()}),
                 ClientHeight - PanelHeight + std::max(PanelHeight, bottom.height()));
}

void TfrmSelSector::ApplyCaptions()
{
    const LanguageFile lf(m_shell.languageCode());
    setWindowTitle(lf.text(Section, "txt003"));
    cmdCancel->setText(lf.text(Section, "txt004"));
    cmdSelect->setText(lf.text(Section, "txt005"));
    grpRaces->setTitle(lf.text(Section, "txt006"));
    grpSun->setTitle(lf.text(Section, "txt007"));
    grpSearch->setTitle(lf.text(Section, "txt008"));
    GridSector->setHeaderText(ColName, lf.text(Section, "txt009"));
    GridSector->setHeaderText(ColSun, lf.text(Section, "txt010"));
    GridSector->setHeaderText(ColRace, lf.text(Section, "txt011"));
}

void TfrmSelSector::FillRaceFilter()
{
    const LanguageFile lf(m_shell.languageCode());
    cboRaces->clear();
    cboRaces->addItem(lf.text(Section, "txt001"), 0);
    // Each race carries its id: the filter goes by the id, so gaps in the ids don't matter.
    for (const planner::RaceFilterItem &race :
         planner::raceFilterItems(m_shell.database(), m_shell.languageCode()))
        cboRaces->addItem(race.name, race.raceId);
    cboRaces->setCurrentIndex(0);
}

void TfrmSelSector::FillSunFilter()
{
    const LanguageFile lf(m_shell.languageCode());
    cboSun->clear();
    cboSun->addItem(lf.text(Section, "txt002"));
    cboSun->addItems(planner::allSunlightLevelTexts());
    cboSun->setCurrentIndex(0);
}

void TfrmSelSector::OpenSectors()
{
    planner::SectorFilter filter;
    if (cboRaces->currentIndex() > 0)
        filter.raceId = cboRaces->currentId().toInt();
    filter.sunIndex = planner::sunFilterIndex(cboSun->currentIndex());
    m_sectors = planner::sectorPickerRows(m_shell.database(), m_shell.languageCode(), filter);
}

void TfrmSelSector::FillSectorGrid()
{
    GridSector->beginUpdate();
    GridSector->clearRows();
    for (const planner::SectorPickerRow &sector : m_sectors) {
        const int row = GridSector->addRow();
        GridSector->setCellText(ColId, row, QString::number(sector.id));
        GridSector->setCellText(ColX, row, QString::number(sector.x));
        GridSector->setCellText(ColY, row, QString::number(sector.y));
        GridSector->setCellText(ColRace, row, sector.race);
        GridSector->setCellText(ColName, row, sector.name);
        GridSector->setCellValue(ColSun, row, sector.sunIndex);
    }
    GridSector->endUpdate();
}

void TfrmSelSector::filterCloseUp()
{
    if (cboRaces->currentIndex() < 0 || cboSun->currentIndex() < 0)
        return;
    OpenSectors();
    FillSectorGrid();
}

bool TfrmSelSector::ReturnSelectedSector()
{
    const int row = GridSector->selectedRow();
    if (row < 0)
        return false;
    m_selectedSectorId = GridSector->cellText(ColId, row).toInt();
    accept();
    return true;
}

void TfrmSelSector::txtFindChange(const QString &text)
{
    if (FSkipFindChange) {
        FSkipFindChange = false;
        return;
    }
    // Completing the name changes the text again; that change has nothing more to do.
    if (m_completing)
        return;

    const planner::FindResult found = planner::findSector(m_sectors, text);
    switch (found.kind) {
    case planner::FindResult::Nothing:
        return;
    case planner::FindResult::Found: {
        const int row = GridSector->findRow(ColId, QString::number(m_sectors[found.row].id));
        if (row < 0)
            return;
        GridSector->selectRow(row);
        GridSector->setTopRow(row);
        const int start = qMin(text.length() - txtFind->selectedText().length(), found.completion.length());
        m_completing = true;
        txtFind->setText(found.completion);
        m_completing = false;
        txtFind->setSelection(start, found.completion.length() - start);
        return;
    }
    case planner::FindResult::NotFound: {
        const LanguageFile lf(m_shell.languageCode());
        dialogs::message(this, lf.text(SectorsSection, "txt019"), lf.text(SectorsSection, "txt014"),
                         MsgIcon::Warning);
        txtFind->clear();
        return;
    }
    }
}

bool TfrmSelSector::previewKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        m_selectedSectorId = 0;
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Once the window has closed with a choice the key has nothing left to do.
        return ReturnSelectedSector();
    case Qt::Key_Backspace:
        FSkipFindChange = true;
        return false;
    default:
        return false;
    }
}

bool TfrmSelSector::eventFilter(QObject *watched, QEvent *event)
{
    // A key the focused control leaves unused goes on to its parents; each step
    // may pass through here again, which the key rules above bear.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool used = false;
        guarded(this, [&] { used = previewKey(key); });
        if (used)
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == txtFind) {
        // Leaving the find box empties it; a box or another window in front does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtFind->clear();
    }
    return QDialog::eventFilter(watched, event);
}

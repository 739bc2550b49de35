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

using namespace korvalt;

namespace {

const char *const Section = "frmSelSector";
// The sector editor's section, whose "no such sector" message the find box shares.
const char *const SectorsSection = "frmSecors";

constexpr int ClientWidth = 445;
constexpr int ClientHeight = 415;
constexpr int PanelHeight = 87;

enum Column { ColId = 0, ColX, ColY, ColRace, ColName, ColSun };

} // namespace

TfrmSelSector::TfrmSelSector(ShellContext &shell, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_shell(shell)
{
    setObjectName(QStringLiteral("frmSelSector"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(ClientWidth, ClientHeight);
    setModal(true);

    buildLayout();
    ApplyCaptions();
    FillRaceFilter();
    FillSunFilter();
    OpenSectors();
    FillSectorGrid();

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
    GridSector->setGeometry(0, 0, ClientWidth, ClientHeight - PanelHeight);
    GridSector->addColumn(ui::ColumnKind::Text, QStringLiteral("ID"));
    GridSector->addColumn(ui::ColumnKind::Text, QStringLiteral("X"), 40);
    GridSector->addColumn(ui::ColumnKind::Text, QStringLiteral("Y"), 40);
    GridSector->addColumn(ui::ColumnKind::Text, QString(), 100);
    GridSector->addColumn(ui::ColumnKind::Text, QString(), 183);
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
    GridSector->setRowNumberStripes(true);
    connect(GridSector, &ui::Grid::cellDoubleClicked, this,
            [this](int, int) { guarded(this, [this] { ReturnSelectedSector(); }); });

    PanBottom = new QWidget(this);
    PanBottom->setObjectName(QStringLiteral("PanBottom"));
    PanBottom->setGeometry(0, ClientHeight - PanelHeight, ClientWidth, PanelHeight);

    auto groupBox = [this](const char *name, int left, int width) {
        auto *box = new QGroupBox(PanBottom);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(left, 6, width, 43);
        return box;
    };
    grpRaces = groupBox("grpRaces", 4, 138);
    grpSun = groupBox("grpSun", 147, 138);
    grpSearch = groupBox("grpSearch", 290, 150);

    cboRaces = new ui::ComboBox(grpRaces);
    cboRaces->setObjectName(QStringLiteral("cboRaces"));
    cboRaces->setGeometry(6, 16, 126, 21);
    cboSun = new ui::ComboBox(grpSun);
    cboSun->setObjectName(QStringLiteral("cboSun"));
    cboSun->setGeometry(6, 16, 126, 21);
    // Any pick, from the open list or by keys on the closed box, applies both filters.
    connect(cboRaces, &QComboBox::activated, this,
            [this](int) { guarded(this, [this] { filterCloseUp(); }); });
    connect(cboSun, &QComboBox::activated, this, [this](int) { guarded(this, [this] { filterCloseUp(); }); });

    txtFind = new QLineEdit(grpSearch);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setGeometry(6, 16, 138, 21);
    connect(txtFind, &QLineEdit::textChanged, this,
            [this](const QString &text) { guarded(this, [this, text] { txtFindChange(text); }); });

    auto button = [this](const char *name, int left) {
        auto *b = new QPushButton(PanBottom);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 53, 98, 26);
        // Enter is the window's own key: no button takes it as a default.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdSelect = button("cmdSelect", 230);
    cmdCancel = button("cmdCancel", 336);
    connect(cmdSelect, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { ReturnSelectedSector(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelSector::ApplyCaptions()
{
    const LanguageFile lf(m_shell.languageCode());
    setWindowTitle(lf.text(Section, "txt003", QStringLiteral("Выбор сектора")));
    cmdCancel->setText(lf.text(Section, "txt004", QStringLiteral("Отменить")));
    cmdSelect->setText(lf.text(Section, "txt005", QStringLiteral("Выбрать")));
    grpRaces->setTitle(lf.text(Section, "txt006", QStringLiteral("Раса")));
    grpSun->setTitle(lf.text(Section, "txt007", QStringLiteral("Освещенность")));
    grpSearch->setTitle(lf.text(Section, "txt008", QStringLiteral("Поиск по названию")));
    GridSector->setHeaderText(ColName, lf.text(Section, "txt009", QStringLiteral("Название сектора")));
    GridSector->setHeaderText(ColSun, lf.text(Section, "txt010", QStringLiteral("Освещенность")));
    GridSector->setHeaderText(ColRace, lf.text(Section, "txt011", QStringLiteral("Раса - владелец")));
}

void TfrmSelSector::FillRaceFilter()
{
    const LanguageFile lf(m_shell.languageCode());
    cboRaces->clear();
    cboRaces->addItem(lf.text(Section, "txt001", QStringLiteral("Все расы")), 0);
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
    cboSun->addItem(lf.text(Section, "txt002", QStringLiteral("Все освещенности")));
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
        dialogs::message(this, lf.text(SectorsSection, "txt019", QStringLiteral("Такого сектора нет!")),
                         lf.text(SectorsSection, "txt014", QStringLiteral("Внимание!")), MsgIcon::Warning);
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

#pragma once

// Grid: the table of every window. A QTableView over a flat list of rows of our
// own; columns are addressed by position, rows by their index in display order
// (children follow their parent, sorting moves the rows themselves). It is still
// a QTableView: header, scroll bars and geometry stay reachable directly.
//
// Typical use:
//
//     auto *grid = new ui::Grid(this);
//     grid->setObjectName("GridSector");
//     grid->addColumn(ui::ColumnKind::Text, "ID");          // 0: the key, hidden
//     grid->addColumn(ui::ColumnKind::Text, "X", 40);       // 1
//     grid->addColumn(ui::ColumnKind::List, "Sun");         // 2: shows items[index]
//     grid->setColumnHidden(0, true);
//     grid->setColumnItems(2, {"0", "100", "150", "300", "400"});
//     grid->setColumnSort(1, ui::SortAs::Text);
//     grid->setRowNumberStripes(true);                      // even 0xFFFAF4, odd 0xFFF1E1
//     connect(grid, &ui::Grid::selectCell, this, &MyWindow::gridSelectCell);
//
//     grid->beginUpdate();
//     grid->clearRows();
//     for (const Sector &s : sectors) {
//         const int row = grid->addRow();
//         grid->setCellText(0, row, QString::number(s.id));
//         grid->setCellText(1, row, QString::number(s.x));
//         grid->setCellValue(2, row, s.sun ? QVariant(*s.sun) : QVariant(-1));
//     }
//     grid->endUpdate();
//     grid->selectRow(0);                                    // raises selectCell as a click does
//
// Grids with section headers colour their rows while filling:
//
//     const int header = grid->addHeaderRow(1, 7);           // grey 0xA4A0A0, white bold text
//     const int row = grid->addChildRow(header);
//     grid->setRowColor(row, 2, 7, grid->stripeBelow(row, 2)); // 0xFFF1E1 under 0xFFFAF4, else 0xFFFAF4
//     grid->setCellColor(1, row, ui::headerGrey());
//
// Text colour and font style come from a formatting callback that sees the cell
// as it is drawn:
//
//     grid->setFormattingHandler([this](const ui::CellFormatting &cell, ui::CellStyle &style) {
//         if (cell.column == 6 && grid->cellText(6, cell.row) == "???")
//             style.textColor = ui::fromBgr(0x8000);
//     });

#include "ui/BgrColor.h"
#include "ui/UsableSize.h"

#include <QIcon>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <functional>

namespace korvalt::ui {

enum class ColumnKind {
    Text,     // text
    Number,   // whole number: min/max, prefix text, typed fractions cut, no paste
    Image,    // index into the column's image list, -1 none
    Tree,     // expand/collapse box of rows with children, tree lines
    CheckBox, // bool; a click, or Space or Enter on it, toggles it when the column is editable
    Progress, // integer percent 0..100 drawn as a bar
    List,     // index into the column's items; shows that item (-1: nothing)
    Combo     // text; edited with a drop-down of the column's items
};

enum class SortAs { None, Text, Number };

// The cell being drawn, handed to the formatting and custom-draw callbacks.
struct CellFormatting
{
    int column = 0;
    int row = 0;
    bool selected = false; // drawn selected (in the selection colour)
    QColor background;     // the colour the cell is filled with
};

// What the formatting callback may change; comes in with the grid's choice.
struct CellStyle
{
    QColor textColor;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

class GridModel;

class Grid : public QTableView, public usable::LeastWidth
{
    Q_OBJECT
public:
    using FormattingHandler = std::function<void(const CellFormatting &cell, CellStyle &style)>;
    using CustomDrawHandler =
        std::function<void(QPainter &painter, const QRect &rect, const CellFormatting &cell)>;

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // --- columns ---------------------------------------------------------------
    // Appends a column; returns its position. width < 0 keeps the default width;
    // a column of pictures or check boxes gets at least the keys' mark's room.
    int addColumn(ColumnKind kind, const QString &header = QString(), int width = -1);
    int columnCount() const;
    ColumnKind columnKind(int column) const;
    void setHeaderText(int column, const QString &text);
    QString headerText(int column) const;
    void setHeaderAlignment(int column, Qt::Alignment alignment);
    void setCellAlignment(int column, Qt::Alignment alignment);
    // The user can't resize the column.
    void setColumnFixedSize(int column, bool fixed);
    // The column takes the width left over by the others, but never less than
    // its least width: a grid too narrow for both scrolls sideways instead.
    void setColumnAutoSize(int column, bool autoSize);
    // An auto-size column's least width; by default the room for the beginning
    // of a name (GridFit.cpp). The grid is held at least as wide as its fixed
    // columns and the least widths beside them (leastContentWidth).
    void setColumnLeastWidth(int column, int width);
    int columnLeastWidth(int column) const;
    // The width that shows every text of the column whole where `whole` says (a
    // caption), and at least the beginning of the others; texts running on over
    // the cells after them are left out (GridFit.cpp).
    int leastTextWidth(int column, const std::function<bool(int row)> &whole) const;
    // The column shows numbers (a Number column does from the start): however
    // narrow the grid, each can be scrolled into view whole beside the fixed
    // columns, never cut to its first digits.
    void setColumnShowsNumbers(int column, bool numbers);
    bool columnShowsNumbers(int column) const;
    // What the grid's viewport needs across at least: its fixed columns, and
    // beside them the least widths of its auto-size columns or its widest column
    // of numbers, whichever is wider.
    int leastContentWidth() const override;
    // The first count columns stay in place while the grid scrolls sideways, by
    // pixels: by columns, the one beside them would always stand half under them.
    void setFixedColumnCount(int count);
    int fixedColumnCount() const { return m_fixedColumns; }
    // Clicking the header sorts by this column (as text or as number); None: not sortable.
    void setColumnSort(int column, SortAs sortAs);
    // Text, Number and Combo cells can be edited by the user; CheckBox cells toggled.
    void setColumnEditable(int column, bool editable);
    bool isColumnEditable(int column) const;
    // The value a new row's cell starts with (Image and List: -1; CheckBox: false).
    void setColumnDefault(int column, const QVariant &value);
    // Image columns: the pictures; List and Combo columns: the items.
    void setImageList(int column, const QList<QIcon> &images);
    void setColumnItems(int column, const QStringList &items);
    QStringList columnItems(int column) const;
    // Number columns: bounds of an edit, the text drawn before the number, and the
    // caption shown instead of an empty or zero value (when hideWhenEmpty is on).
    void setNumberRange(int column, int minimum, int maximum);
    void setNumberPrefix(int column, const QString &prefix);
    void setNumberEmptyCaption(int column, const QString &caption, bool hideWhenEmpty = true);

    // --- rows ------------------------------------------------------------------
    int rowCount() const;
    int lastRow() const { return rowCount() - 1; }
    // Appends a top-level row; returns its index.
    int addRow();
    // Adds a row as the last child of parentRow (after its last descendant).
    int addChildRow(int parentRow);
    void removeRow(int row); // with its descendants
    void clearRows();
    int parentRow(int row) const; // -1 for a top-level row
    int rowLevel(int row) const;  // 0 for a top-level row
    bool hasChildren(int row) const;
    void setExpanded(int row, bool expanded);
    bool isExpanded(int row) const;
    // A row that can't be selected (a section header): clicks still raise the events.
    void setRowSelectable(int row, bool selectable);
    // Hidden per-row data (an identity, a record index), kept through sorting.
    void setRowData(int row, const QVariant &data);
    QVariant rowData(int row) const;
    // Rows of the hidden first column and the like: the row whose cell equals text, or -1.
    int findRow(int column, const QString &text) const;

    // --- cells -----------------------------------------------------------------
    QString cellText(int column, int row) const;
    void setCellText(int column, int row, const QString &text);
    QVariant cellValue(int column, int row) const;
    void setCellValue(int column, int row, const QVariant &value);
    int cellInt(int column, int row) const; // 0 for empty text
    bool cellBool(int column, int row) const;
    // Background colour; invalid QColor = the grid's default.
    void setCellColor(int column, int row, const QColor &color);
    QColor cellColor(int column, int row) const;
    void setRowColor(int row, int firstColumn, int lastColumn, const QColor &color);
    // Per cell switch-off of editing inside an editable column (default: editable).
    void setCellEditable(int column, int row, bool editable);

    // --- stripes and section headers -------------------------------------------
    // The stripe for a row just added: 0xFFF1E1 when the cell of refColumn in the row
    // directly above is 0xFFFAF4, otherwise 0xFFFAF4 (so stripes start afresh under
    // a header row).
    QColor stripeBelow(int row, int refColumn) const;
    // Appends a top-level row coloured header grey in the given columns.
    int addHeaderRow(int firstColumn, int lastColumn);
    // Paint-time stripes by row number (even 0xFFFAF4, odd 0xFFF1E1) on every cell
    // that is not drawn selected; cell colours are not changed.
    void setRowNumberStripes(bool on);
    // Cells whose background is header grey are drawn white and bold (on by default).
    void setHeaderCellStyle(bool on);
    // The text of a header-grey cell runs on over the empty header-grey cells after
    // it in its row, so a section's caption is not cut at its own column's edge
    // (off by default; the fixed columns keep to themselves).
    void setHeaderCaptionsSpanEmptyCells(bool on);
    // The columns a cell's text is drawn across (1 unless it runs on).
    int cellSpan(int column, int row) const;

    // --- selection -------------------------------------------------------------
    void setMultiSelect(bool multi);
    // Draw the selection (off: selected rows look like the others).
    void setSelectionPainted(bool painted);
    // The selection keeps the selection colour while the grid has no focus (on by
    // default); off, it then takes the quiet grey of a list without the keys.
    void setSelectionColorKept(bool kept);
    // Selects the row alone and makes it current; raises selectCell like a click,
    // also when the row was already selected. Out of range: nothing.
    void selectRow(int row);
    // Adds the row to (or takes it out of) the selection; raises nothing.
    void setRowSelected(int row, bool selected);
    void clearRowSelection();
    int selectedRow() const; // the current row when selected, else the first selected, else -1
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const;
    bool isCellSelected(int column, int row) const;
    void scrollToRow(int row);
    // Beside fixed columns, a cell is brought into view whole to their right, not
    // under them; a fixed column's cell only moves the rows (a key that lands on
    // one brings the row's start back into view: keyPressEvent).
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The vertical scroll position as a row index.
    void setTopRow(int row);
    int topRow() const;
    QColor selectionColor() const;
    QColor selectionTextColor() const;

    // --- drawing ---------------------------------------------------------------
    void setFormattingHandler(FormattingHandler handler);
    // Called after a cell of one of the columns has been drawn (empty list: all columns).
    // CellFormatting::background is the cell's own colour (cellColor, or the base colour).
    void setCustomDrawHandler(CustomDrawHandler handler, const QList<int> &columns = {});
    // The whole text of a cell, or of a column's header, when its column is too
    // narrow to show it; empty when it fits.
    QString cutOffText(int column, int row) const;
    QString cutOffHeaderText(int column) const;
    // The whole caption of a column that its section, the viewport's edge or the
    // fixed columns cut; empty when it shows whole. Shown as the header's tooltip.
    QString cutHeaderText(int column) const;
    // The whole text of a cell that its column, the viewport's edge or the fixed
    // columns cut; empty when it shows whole. Shown as the cell's tooltip.
    QString cutText(int column, int row) const;
    // A cell's text as it is drawn where it stands now: elided where its column
    // cuts it, and also where the viewport's edge or the fixed columns do, on the
    // side they cut (GridFit.cpp).
    QString shownText(int column, int row) const;
    // The width a cell's text needs to show whole as it is drawn (its own font
    // style, the text margins and the grid line); 0 for an empty cell.
    int textWidthNeeded(int column, int row) const;
    // The width the column needs to show its header and every cell's text whole,
    // as they are drawn; `moreTexts` are values it will show later (a store filling
    // up), measured in the normal font or, with `moreBold`, in bold.
    int columnTextWidth(int column, const QStringList &moreTexts = {}, bool moreBold = false) const;
    // Widens or narrows the column to that width, but not below minimum.
    void fitColumnToTexts(int column, int minimum = 0, const QStringList &moreTexts = {},
                          bool moreBold = false);
    // Suspend repaint while filling; nestable.
    void beginUpdate();
    void endUpdate();
    // Replace every row at once: clears the grid, and the rows added until
    // endRebuild reach the view together (one model reset) rather than one by one.
    // Repaint is suspended in between, as by beginUpdate.
    void beginRebuild();
    void endRebuild();

    // --- sorting ---------------------------------------------------------------
    // Sorts the rows (children stay with their parents) by one column.
    void sortRows(int column, Qt::SortOrder order = Qt::AscendingOrder);

    // The current cell shows the keys' mark: the grid has the focus. While it has
    // the focus the grid keeps a current cell, so the mark is there from the first
    // moment on; a grid with no row to mark shows the mark around its whole area.
    bool showsKeyMark(int column, int row) const;
    bool showsKeyFrame() const;

    // Internal: used by the drawing delegate.
    CellFormatting formattingFor(int column, int row, bool selected, const QColor &background) const;
    void styleFor(const CellFormatting &cell, CellStyle &style) const;
    void customDraw(QPainter &painter, const QRect &rect, const CellFormatting &cell) const;
    QColor backgroundFor(int column, int row, bool selected) const;
    bool selectionPainted() const { return m_selectionPainted; }
    QIcon imageAt(int column, int index) const;
    void applyEdit(int column, int row, const QVariant &value);
    // The figure a cell of the kind draws in its middle (a picture, a check box,
    // a tree's box); empty for the others.
    QSize figureSize(ColumnKind kind) const;
    // The text of a cell drawn in textRect, which is narrowed to where a number
    // cut by the viewport can be read (GridFit.cpp).
    QString drawnText(int column, int row, const QFont &font, QRect &textRect) const;

Q_SIGNALS:
    // The selected cell changed (click, keys, or selectRow from code).
    void selectCell(int column, int row);
    void cellClicked(int column, int row);
    void cellDoubleClicked(int column, int row);
    // The user confirmed an edit; value is already stored (Number: whole number).
    void cellEdited(int column, int row, const QVariant &value);
    // A check box was toggled by the user, by a click or by Space or Enter on it;
    // the click event before it names the row (a key raises it too).
    void checkChanged(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FrozenView;
    // Input (GridInput.cpp).
    void onClicked(const QModelIndex &index);
    // An editable check box of an editable check column.
    bool togglesCheck(int column, int row) const;
    void showKeyMark();
    // Selected cells in the selection colour, not the quiet grey of a grid without the keys.
    bool showsSelectionColor() const;
    // Gives the focused grid a current cell when it has none (after a refill, or
    // when the focus came first), without selecting anything or raising selectCell.
    void keepKeyCell();
    // The column the keys start in: the first shown one, past a tree column's
    // boxes, on which the mark would pass for the box's own frame.
    int keyColumn() const;
    // Draws the mark around the whole area in the view's viewport (the grid's own,
    // or the fixed columns' over it) when the grid shows no cell to mark.
    void paintKeyFrame(QAbstractItemView *view) const;
    void onHeaderClicked(int section);
    void applyRowVisibility();
    int firstVisibleColumn() const;
    void emitPendingSelect();
    void updateFrozenView();
    // What the fixed columns take across, hidden ones left out.
    int fixedColumnsWidth() const;
    // The fixed columns scrolled to the grid's rows.
    void followRowsInFixedColumns();
    // The auto-size columns share what the others leave, each at least its least
    // width (GridFit.cpp).
    void fitAutoSizeColumns();
    // A held grid (one with a minimum width) keeps room for leastContentWidth.
    void holdLeastContentWidth();
    // The width a column of pictures or check boxes needs for the keys' mark
    // beside its figures, grid line included; 0 for the other kinds (GridFit.cpp).
    int figureColumnWidth(ColumnKind kind) const;
    // Header captions running on over empty cells (GridFit.cpp).
    void updateSpans();
    void updateRowSpans(int row, bool cleared = false);
    QFont cellFont(int column, int row) const;
    // A cell's font style as flags, and the grid's font in such a style.
    enum { BoldStyle = 1, ItalicStyle = 2, FontStyles = 4 };
    int cellFontStyle(int column, int row) const;
    QFont styledFont(int fontStyle) const;
    int cellTextRoom(int column, int row) const;

    GridModel *m_model;
    QTableView *m_frozen = nullptr;
    FormattingHandler m_formatting;
    CustomDrawHandler m_customDraw;
    QList<int> m_customDrawColumns;
    int m_updateDepth = 0;
    int m_fixedColumns = 0;
    bool m_rowNumberStripes = false;
    bool m_headerCellStyle = true;
    bool m_headerSpans = false;
    bool m_fittingAutoSize = false;
    bool m_followingRows = false;
    bool m_selectionPainted = true;
    bool m_selectionColorKept = true;
    bool m_suppressSelect = false;
    int m_inputDepth = 0;
    bool m_pendingSelect = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace korvalt::ui

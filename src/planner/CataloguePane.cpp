/*
 * Runs the InsFabs catalogue inspector: race nodes with spin items of station types, followed by
 * an optional node of saved complexes. The first m_typeItems items are the types part, and
 * showSavedComplexes replaces only the items after it, so the two parts can be refreshed
 * separately. showTypes rebuilds the types only when the races differ; otherwise it just folds the
 * nodes and resets the counts. Inspector signals become addRequested (double click or Enter on a
 * type) and savedComplexPicked (selection of a saved complex). m_quiet lets code select items
 * without emitting the latter.
 */
#include "planner/CataloguePane.h"

#include "base/Settings.h"
#include "planner/CalcSupport.h"
#include "ui/Guarded.h"
#include "ui/Inspector.h"

#include <QSpinBox>

#include <algorithm>

namespace korvalt::planner {

namespace {

const QString TagPlayerNode = QStringLiteral("Ptree");
const QString TagPlayer = QStringLiteral("Player");
const QString One = QStringLiteral("1");

constexpr int CatalogueMaximum = 10000;
// The default caption width is the default of the splitter setting.
constexpr int DefaultCaptionWidth = settings::CalcPanFabsSplitterPosition.defaultValue;

} // namespace

CataloguePane::CataloguePane(QWidget *window)
    : QObject(window), m_inspector(calc::plannerInspector(window, "InsFabs", DefaultCaptionWidth))
{
    m_inspector->setGridLines(true);
    // The longest names can't fit a catalogue of sensible width; what tells the
    // types of a race apart (the size) stands at their end, so they keep it.
    m_inspector->setTextElideMode(Qt::ElideMiddle);
    connect(m_inspector, &ui::Inspector::itemSelected, this,
            [this, window](int item) { guarded(window, [&] { itemSelected(item); }); });
    connect(m_inspector, &ui::Inspector::itemDoubleClicked, this,
            [this, window](int item) { guarded(window, [&] { add(item); }); });
    connect(m_inspector, &ui::Inspector::keyPressed, this,
            [this, window](int item, int key) { guarded(window, [&] { keyPressed(item, key); }); });
}

void CataloguePane::showTypes(const QVector<CatalogueRace> &races)
{
    // m_typesShown stops the first call from comparing against the empty m_races, so an empty
    // catalogue is still built once.
    if (m_typesShown && races == m_races) {
        // As after a fresh fill: every race folded, every count 1, nothing selected.
        m_inspector->setUpdatesEnabled(false);
        // Clearing the selection quietly means no saved complex is opened by the reset.
        selectQuietly(-1);
        for (int item = 0; item < m_typeItems; ++item) {
            // Items without a parent are the race nodes; the others are type spins, whose counts
            // go back to "1".
            if (m_inspector->parentItem(item) < 0)
                m_inspector->setItemExpanded(item, false);
            else if (m_inspector->value(item) != One)
                m_inspector->setValue(item, One);
        }
        m_inspector->setUpdatesEnabled(true);
        return;
    }
    m_races = races;
    m_typesShown = true;
    m_inspector->setUpdatesEnabled(false);
    // clearItems also removes the saved node, so its index and names are forgotten here. The next
    // showSavedComplexes call then rebuilds the node.
    m_inspector->clearItems();
    m_savedNode = -1;
    m_savedNames.clear();
    for (const CatalogueRace &race : races) {
        const int node = m_inspector->addItem(ui::InspectorItemKind::Text, race.caption);
        m_inspector->setReadOnly(node, true);
        for (const CatalogueType &type : race.types) {
            const int item = m_inspector->addItem(ui::InspectorItemKind::Spin, type.caption, node);
            m_inspector->setSpinRange(item, 1, CatalogueMaximum);
            m_inspector->setValue(item, One);
            m_inspector->setTagString(item, QString::number(type.fabsId));
        }
        m_inspector->setItemExpanded(node, false);
    }
    // The count here is the index where the saved-complexes node will start.
    m_typeItems = m_inspector->itemCount();
    m_inspector->setUpdatesEnabled(true);
}

void CataloguePane::showSavedComplexes(const QString &caption, const QStringList &names, bool expanded)
{
    // The node is rebuilt only when it is absent or its caption or names changed; otherwise it
    // only has its fold state set.
    if (m_savedNode < 0 || caption != m_savedCaption || names != m_savedNames) {
        m_inspector->setUpdatesEnabled(false);
        // Only items after the types are removed, so the race nodes and their counts are left
        // alone.
        m_inspector->removeItemsFrom(m_typeItems);
        m_savedNode = -1;
        m_savedCaption = caption;
        m_savedNames = names;
        // With no names, no node is added and m_savedNode stays -1.
        if (!names.isEmpty()) {
            const int node = m_inspector->addItem(ui::InspectorItemKind::Text, caption);
            m_inspector->setReadOnly(node, true);
            m_inspector->setTagString(node, TagPlayerNode);
            for (const QString &name : names) {
                const int item = m_inspector->addItem(ui::InspectorItemKind::Text, name, node);
                m_inspector->setReadOnly(item, true);
                m_inspector->setTagString(item, TagPlayer);
            }
            m_savedNode = node;
        }
        m_inspector->setUpdatesEnabled(true);
    }
    // The fold state is applied on every call, whether or not the node was rebuilt.
    if (m_savedNode >= 0)
        m_inspector->setItemExpanded(m_savedNode, expanded);
}

bool CataloguePane::isSavedNodeExpanded() const
{
    return m_savedNode >= 0 && m_inspector->isItemExpanded(m_savedNode);
}

void CataloguePane::markSavedComplex(const QString &name)
{
    // A folded or absent node leaves the selection as it is.
    if (!isSavedNodeExpanded())
        return;
    // The scan starts at the node, so only its children can match; the first child whose caption
    // equals the name is selected.
    for (int i = m_savedNode; i < m_inspector->itemCount(); ++i) {
        if (m_inspector->tagString(i) == TagPlayer && m_inspector->caption(i) == name) {
            selectQuietly(i);
            return;
        }
    }
}

void CataloguePane::selectFirstQuietly()
{
    if (m_inspector->itemCount() > 0)
        selectQuietly(0);
}

void CataloguePane::selectQuietly(int item)
{
    // The flag only covers selection signals emitted before these calls return; itemSelected
    // ignores them while it is set.
    m_quiet = true;
    if (item < 0)
        m_inspector->setCurrentItem(nullptr);
    else
        m_inspector->selectItem(item);
    m_quiet = false;
}

void CataloguePane::itemSelected(int item)
{
    // Race nodes, type spins and the saved node itself are all ignored; only items tagged Player
    // emit.
    if (m_quiet || item < 0 || m_inspector->tagString(item) != TagPlayer)
        return;
    Q_EMIT savedComplexPicked(m_inspector->caption(item));
}

int CataloguePane::typedCount(int item) const
{
    // What the box holds as typed; an emptied box counts as 0.
    if (const auto *spin = qobject_cast<const QSpinBox *>(m_inspector->openEditor(item))) {
        bool ok = false;
        const int typed = spin->cleanText().trimmed().toInt(&ok);
        return ok ? typed : 0;
    }
    return m_inspector->intValue(item);
}

void CataloguePane::keyPressed(int item, int key)
{
    // Digits and Backspace edit the count in its box; a count below 1 adds one.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        add(item);
}

void CataloguePane::add(int item)
{
    // Only station-type items add: they are the catalogue's spin items.
    if (item < 0 || m_inspector->itemKind(item) != ui::InspectorItemKind::Spin)
        return;
    bool ok = false;
    const int fabsId = m_inspector->tagString(item).toInt(&ok);
    if (!ok)
        return;
    // For example, typed 0 or an emptied box adds 1, and typed 25 adds 25.
    const int count = std::max(1, typedCount(item));
    // The count goes back to 1 whatever the add brings, and the keys to the list.
    m_inspector->setValue(item, One);
    // Focus moves from the spin box back to the list only when the box held it.
    if (const QWidget *box = m_inspector->openEditor(item); box && box->hasFocus())
        m_inspector->setFocus(Qt::OtherFocusReason);
    // The signal is emitted after the count has been reset, so a receiver that reads the item sees
    // "1".
    Q_EMIT addRequested(fabsId, count);
}

} // namespace korvalt::planner

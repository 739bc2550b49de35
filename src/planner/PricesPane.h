#pragma once

#include "planner/Prices.h"

#include <QObject>
#include <QStringList>

#include <vector>

class QAction;
class QMenu;

namespace korvalt::calc {
class Texts;
}
namespace korvalt::ui {
class Inspector;
}

namespace korvalt::planner {

// The planner's prices inspector InsPrice with its popup PMInsPrise (N4, reset
// all prices): the price of every ware of the complex in three groups.
class PricesPane : public QObject
{
    Q_OBJECT
public:
    explicit PricesPane(QWidget *window);

    ui::Inspector *inspector() const { return m_inspector; }
    QAction *resetAction() const { return N4; }

    // Shows the prices. The items are built again only when a ware came or went
    // (or a caption or range changed); new prices alone are set in place.
    void show(const std::vector<PriceGroup> &groups, const calc::Texts &texts);
    // A price was stored for the item: it shows that, within the ware's range.
    void showStored(int item, int price);

Q_SIGNALS:
    // The player stepped a ware's price.
    void priceEdited(int item, int wareId, int value);
    void resetRequested();

private:
    bool sameItems(const std::vector<PriceGroup> &groups) const;
    void build(const std::vector<PriceGroup> &groups, const calc::Texts &texts);
    void contextMenu(const QPoint &position);

    ui::Inspector *m_inspector = nullptr;
    QMenu *PMInsPrise = nullptr;
    QAction *N4 = nullptr;
    std::vector<PriceGroup> m_shown;
    QStringList m_shownTexts;
    bool m_built = false;
};

} // namespace korvalt::planner

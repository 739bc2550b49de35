#pragma once

#include "planner/Details.h"

#include <QObject>
#include <QStringList>

namespace korvalt::calc {
class Texts;
}
namespace korvalt::ui {
class Inspector;
}

namespace korvalt::planner {

// The planner's details inspector InsDetals: the complex's sector and sunlight,
// its number of stations and its station types in two groups.
class DetailsPane : public QObject
{
    Q_OBJECT
public:
    explicit DetailsPane(QObject *parent = nullptr);

    ui::Inspector *inspector() const { return m_inspector; }

    // Shows the details; the items are built again only when what they show changed.
    void show(const DetailsData &data, const calc::Texts &texts);
    // The sunlight item (SunlightItem); -1 while the inspector has none.
    int sunlightItem() const { return m_sunlightItem; }

Q_SIGNALS:
    // The player picked a sunlight level (its index); raised once the pick's own
    // handling is over, so the receiver may rebuild the inspector.
    void sunlightPicked(int level);

private:
    void build(const DetailsData &data, const calc::Texts &texts);
    // The items for the data: the same items as shown with new captions and
    // values, or all built again when the groups came or went.
    void update(const DetailsData &data, const calc::Texts &texts);

    ui::Inspector *m_inspector = nullptr;
    int m_sunlightItem = -1;
    DetailsData m_shown;
    QStringList m_shownTexts;
    bool m_built = false;
};

} // namespace korvalt::planner

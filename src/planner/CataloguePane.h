#pragma once

#include "planner/Catalogue.h"

#include <QObject>
#include <QStringList>

namespace korvalt::ui {
class Inspector;
}

namespace korvalt::planner {

// The planner's catalogue InsFabs: the station types by race, each with the
// number of stations to add, and below them the node of saved complexes. The
// types are built again only when they changed (a type saved, another game or
// language); otherwise an activation folds the races and puts every count back to 1.
class CataloguePane : public QObject
{
    Q_OBJECT
public:
    explicit CataloguePane(QWidget *window);

    ui::Inspector *inspector() const { return m_inspector; }

    void showTypes(const QVector<CatalogueRace> &races);
    // The node of saved complexes (none for no names), last in the list; open or
    // folded as `expanded` says.
    void showSavedComplexes(const QString &caption, const QStringList &names, bool expanded);
    // The node's index (PlayerNodeIndex), -1 while there is none.
    int savedNode() const { return m_savedNode; }
    bool isSavedNodeExpanded() const;
    // Selects the item of the saved complex without opening it, when the node is
    // open and lists it.
    void markSavedComplex(const QString &name);
    // Selects the first item without opening what it stands for.
    void selectFirstQuietly();

Q_SIGNALS:
    // A double click or Enter on a station type: add that many stations.
    void addRequested(int fabsId, int count);
    // A saved complex was selected: open it.
    void savedComplexPicked(const QString &name);

private:
    void itemSelected(int item);
    void keyPressed(int item, int key);
    void add(int item);
    int typedCount(int item) const;
    void selectQuietly(int item);

    ui::Inspector *m_inspector = nullptr;
    QVector<CatalogueRace> m_races;
    bool m_typesShown = false;
    int m_typeItems = 0; // items of the race nodes and their types, before the node of saved complexes
    int m_savedNode = -1;
    QString m_savedCaption;
    QStringList m_savedNames;
    bool m_quiet = false;
};

} // namespace korvalt::planner

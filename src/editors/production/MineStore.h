#pragma once

#include "editors/production/MineCatalogue.h"
#include "editors/production/RuleText.h"
#include "editors/production/TypeNames.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The rules and writes of the mines editor: the checks of the editing box, a new
// mine, the update of a mine type with the rescale of every complex that holds it,
// and the delete with its guards. Each write is one transaction.
namespace korvalt::mines {

// Every mine type row gets this stored cycle; a mine's cycle in a complex follows
// from its asteroid yield.
inline const QString StoredMineCycle = QStringLiteral("00:01:09");

// What the editing box holds when OK is pressed.
struct MineForm
{
    bool adding = false;  // a new mine (else the mine editedId is updated)
    bool newName = false; // the name is typed over the add entry
    int editedId = 0;

    std::optional<int> raceId; // the chosen race
    QString nameText;          // the name field as shown
    bool nameChosen = false;   // an entry of the name list is chosen
    QString addEntryText;      // the add entry of the name list ([frmMines] txt004)
    QVariant nameId;           // the chosen name's ID_FABS (null for the add entry)
    std::optional<QString> powerClass;
    std::optional<int> icon;
    QString price;
    QString size;
    bool rankChosen = false;
    QVariant rankNotor; // the chosen rank's points (null: none known)
    std::optional<int> productWareId;
    QString productUnits;
    QString productStorage;
    std::optional<int> resourceWareId;
    QString resourceUnits;
    QString resourceStorage;
    int sectorCount = 0;
    QString sectorIds; // the stored text of the sector list ("12;7;")
};

// The rules of the chain, in the order they are checked.
enum class MineRule {
    None,
    NoRace,            // txt002
    NoName,            // txt005
    NameTaken,         // txt006: a new name equal to a station type name
    ClassTaken,        // txt007 + txt008: this race has the name in this class
    ClassNotForName,   // txt009: the name comes without classes
    ClassNeeded,       // txt010: the name comes in classes
    MineExists,        // txt011: this race has the name
    ReadsAsAnother,    // txt062 + txt063: the name (with its class) reads as another type's
    NoIcon,            // txt012
    NoPrice,           // txt013
    NoSize,            // txt014
    NoRank,            // txt015
    NoProduct,         // txt016
    NoProductUnits,    // txt017
    NoProductStorage,  // txt018
    NoResource,        // txt019
    NoResourceUnits,   // txt020
    NoResourceStorage, // txt021
    NoSector,          // txt023
    // Refused by the write itself, nothing written:
    KeysUsedUp,             // txt060: a new key would pass the largest number
    ProductUnitsTooLarge,   // txt059: a complex's mine cycle would pass it
    ResourceUnitsTooLarge,  // txt059
    ProductStorageTooLarge, // txt059: storage times a complex's count would pass it
};

// The refusal of each rule as the window shows it (section "frmMines"): message,
// the control to mend, the choices it clears.
const editors::RuleText &ruleText(MineRule rule);

struct MineCheck
{
    MineRule rule = MineRule::None;
    QString trimmedName; // a new name, trimmed: written back into the field
};

// A number field is filled when it holds a whole number above 0.
std::optional<int> filledNumber(const QString &text);

// The check chain over the form, the station type names, the mine rows and the
// texts by which the complexes find every type; the first rule broken, or
// MineRule::None.
MineCheck checkMine(const MineForm &form, const QVector<NamedRow> &stationNames,
                    const QVector<MineRow> &mines, const QVector<editors::ShownName> &shownNames);

enum class SaveStatus {
    Saved,
    Refused, // a rule is broken: check says which; nothing written
    Gone     // the mine being edited no longer exists; nothing written
};

struct SaveResult
{
    SaveStatus status = SaveStatus::Saved;
    MineCheck check;
    int id = 0;           // the saved FABS_ID row
    int rescaledRows = 0; // COMPLEX rows recomputed by an update
};

// Checks the form against the database as it is now, then inserts the new mine
// (adding) or updates the edited one and rescales the complexes that hold it. A
// key or a rescaled figure that would pass the largest number refuses the save
// and writes nothing.
SaveResult saveMine(const QSqlDatabase &db, const MineForm &form);

struct RescaleResult
{
    MineRule refused = MineRule::None; // a figure too large; nothing rewritten
    int rows = 0;                      // COMPLEX rows rewritten
};

// The COMPLEX rows of every race and complex that hold this mine (its name, with
// its power class, in Russian or English) with its product are recomputed from
// their own asteroid yield: cycle, units and resources by the mine rule, storage
// as the type's storage times the count. Runs inside the caller's transaction.
RescaleResult rescaleComplexMines(const QSqlDatabase &db, const MineRow &mine);

// --- delete ------------------------------------------------------------------------

enum class DeleteRefusal {
    None,
    BuiltIn, // came with the database
    InUse,   // a complex holds it under this race's name
    Gone     // no such mine
};

// "<race> <name>[ <class>]" in the interface language.
QString mineTitle(const QSqlDatabase &db, const MineRow &mine, const QString &languageCode);

DeleteRefusal checkDeleteMine(const QSqlDatabase &db, const QString &gameVariant, int id);
// Deletes the mine's FABS_ID row and, when no station type of any kind carries
// its name any more, the name's FABS_NAME row. Refuses as checkDeleteMine does.
DeleteRefusal deleteMine(const QSqlDatabase &db, const QString &gameVariant, int id);

} // namespace korvalt::mines

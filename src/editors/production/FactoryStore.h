#pragma once

#include "editors/production/RuleText.h"
#include "editors/production/SectorList.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class QSqlQuery;

// The factory types of one race (FABS_ID rows that are neither mines nor the
// complex hub): what the factories editor lists, the checks of its editing box,
// and its writes. A changed type rescales every COMPLEX row that holds stations of
// it; a type that came with the database or that a complex uses can't be deleted.
// Every write of one user action is one transaction.
namespace korvalt::factories {

using OptInt = std::optional<int>;

// One FABS_ID row, read by position.
struct FactoryType
{
    struct Resource
    {
        OptInt ware, units, storage;
    };

    int id = 0;                  // 0 ID
    OptInt nameId;               // 1 ID_NAME
    OptInt raceId;               // 2 ID_RACE
    OptInt volume;               // 3 VOLUME
    OptInt price;                // 4 PRICE_FAB
    OptInt notor;                // 5 NOTOR_BUY
    OptInt cycleSeconds;         // 6 CICL; nothing when empty or not a time
    OptInt ware, units, storage; // 7-9 product
    Resource res[3];             // 10-18
    QString powerClass;          // 19 M_L_XL; empty: the type has none
    OptInt image;                // 20 ID_IMAGE
    QString sectors;             // 21 SECTORS_BUY
    QString note;                // 22 REM

    static FactoryType fromQuery(const QSqlQuery &query);
};

// An item of a choice list: its id (invalid when NULL) and its text in the
// interface language (null when NULL: no item, no cell text).
struct Choice
{
    QVariant id;
    QVariant text;
};

// A reputation rank of the race. The list shows a rank without a title in the
// interface language by its points (Russian) or its order number (English); the
// grid by its points in both languages.
struct Rank
{
    QVariant notor;
    QVariant listText;
    QVariant gridText;
};

// Everything the window shows, read at every activation.
struct EditorData
{
    QVector<FactoryType> types; // the race's factory types, by name id
    QVector<Choice> names;      // FABS_NAME without the game's hidden ids, by name
    QVector<Choice> products;   // WARE_NAME without mine wares (and without NULL ids), by name
    QVector<Choice> resources;  // every WARE_NAME row, by name
    QVector<Rank> ranks;        // the race's ranks, by ID
    QVector<sectorlist::Sector> sectors;
    QString raceName;      // in the interface language
    QString raceOtherName; // in the other language
};

EditorData loadEditorData(const QSqlDatabase &db, const QString &raceId, const QString &languageCode,
                          const QString &gameVariant);

// The text of the first item with this id; empty when there is none (or id is nothing).
QString choiceText(const QVector<Choice> &list, const OptInt &id);
// The grid text of the first rank with these points; empty when there is none.
QString rankGridText(const QVector<Rank> &ranks, const OptInt &notor);

// The editing box as the save sees it.
struct ResourceInput
{
    bool chosen = false;
    QVariant ware; // the chosen item's ware id; invalid: none known
    QString units;
    QString storage;
};

struct FactoryForm
{
    QString name;                // the name field's text (a chosen or a typed name)
    bool nameChosen = false;     // the name list has a choice
    bool nameIsAddEntry = false; // the field still reads as the list's add entry
    OptInt nameId;               // the chosen existing name's id (not for a typed new one)
    QString powerClass;          // empty: none chosen
    OptInt icon;
    QString price;
    QString size;
    bool rankChosen = false;
    QVariant rankNotor; // invalid: the rank has no points
    bool productChosen = false;
    QVariant productWare;
    QString productUnits;
    QString productStorage;
    ResourceInput res[3];
    OptInt cycleSeconds; // nothing: the cycle field holds no time of day
    QString sectorIds;   // the sector list as stored ("12;7;")
    QString note;
};

// Who saves: the window's state.
struct SaveContext
{
    bool adding = false;  // a new type; false: the edit of typeId
    bool newName = false; // adding under a typed new name (the name list's add entry is the choice)
    int raceId = 0;
    QString languageCode;
    QString gameVariant;
};

// The checks of a save in their order; the first one broken is reported.
enum class Rule {
    Ok = 0,
    NameMissing,     // no name chosen, or the add entry (or nothing) left in the field
    NameTaken,       // a typed new name that some station type already has
    ClassTaken,      // this race already has the name in this power class
    ClassNotAllowed, // the name comes without power classes
    ClassNeeded,     // the name comes in power classes
    TypeExists,      // this race already has the name
    ReadsAsAnother,  // the name (with its power class) reads as another type's in the complexes
    Icon,
    Price,
    Size,
    Rank,
    Product,
    ProductUnits,
    ProductStorage,
    Resource1,
    Resource1Units,
    Resource1Storage,
    Resource2Units,
    Resource2Storage,
    Resource3Units,
    Resource3Storage,
    Cycle, // no time of day, or no time at all (00:00:00)
    Sectors,
    // Refused by the write itself, nothing written:
    KeysUsedUp,             // a new key would pass the largest number
    ProductUnitsTooLarge,   // a complex's stations times the type's figure pass it
    ProductStorageTooLarge, // likewise
    Resource1UnitsTooLarge,
    Resource2UnitsTooLarge,
    Resource3UnitsTooLarge,
};

// The refusal of each rule as the window shows it (section "frmFabs").
const editors::RuleText &ruleText(Rule rule);

// A number field counts as empty when it holds no whole number above 0 (that fits
// the integer columns).
bool isEmptyNumber(const QString &text);

// Runs the checks in order and stops at the first broken one. On the way it tidies
// the form as the window shows it afterwards: the typed new name trimmed, resource
// 2 and 3 fields emptied where not chosen, resource 3 dropped without resource 2,
// the note trimmed once every check passed.
Rule validate(const QSqlDatabase &db, const SaveContext &context, FactoryForm &form);

// The refusal's text from the language file (two lines where the rule has two).
QString ruleMessage(Rule rule, const QString &languageCode);
// The caption of every box of the window.
QString messageCaption(const QString &languageCode);

// Whether the name id is the game's solar power plant.
bool isSolarPlantName(const OptInt &nameId, const QString &gameVariant);

struct SaveResult
{
    Rule refused = Rule::Ok; // a rule the write itself refused; nothing was written
    int id = 0;              // the saved type
    int cycleSeconds = 0;    // the cycle stored (a solar plant takes its class's)
    int solarRowsAdded = 0;  // SOLAR_CICL rows written for a new solar class
    int complexRowsRescaled = 0;
};

// A new type of the window's race (after validate passed): a FABS_NAME row for a
// typed new name, SOLAR_CICL rows for a solar plant class that has none, the
// FABS_ID row. A ware without a known id is stored as energy cells, a rank without
// points as 333. Refused (KeysUsedUp) when a new key would pass the largest number.
SaveResult insertFactory(const QSqlDatabase &db, const SaveContext &context, const FactoryForm &form);

// The edit of an existing type (after validate passed): its FABS_ID row, then every
// COMPLEX row of the type and race, in every complex, rescaled to the new values
// times its station count, in one statement. Name, race, wares and power class
// don't change. Refused (the *TooLarge rules) when a rescaled figure would pass
// the largest number.
SaveResult updateFactory(const QSqlDatabase &db, const SaveContext &context, int typeId,
                         const FactoryForm &form);

enum class DeleteCheck {
    Allowed,
    BuiltIn, // came with the database
    InUse,   // a complex holds stations of it
    Gone,    // no such row
};

DeleteCheck checkDelete(const QSqlDatabase &db, const QString &gameVariant, int typeId);

struct DeleteResult
{
    DeleteCheck check = DeleteCheck::Allowed;
    bool deleted = false;
    bool nameDeleted = false;
};

// Deletes the type when checkDelete allows it (checked again), and its name when no
// station type of any race uses it any more.
DeleteResult deleteFactory(const QSqlDatabase &db, const QString &gameVariant, int typeId);

// The type's name in the interface language followed by a blank and its power class
// when it has one, as the delete boxes show it.
QString typeDisplayName(const QSqlDatabase &db, const FactoryType &type, const QString &languageCode);

// The type's FABS_ID row; nothing when it is gone.
std::optional<FactoryType> loadType(const QSqlDatabase &db, int typeId);

} // namespace korvalt::factories

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// The complexes find the stations of a type by the text their COMPLEX rows carry:
// the type's name, in Russian or English, followed by a blank and its power class
// when it has one. Two types whose texts read alike would share their stations in
// every rescale and delete guard, so a new type may not read as another; and a row
// whose ID_FABS names another type stays that type's, whatever its text.
namespace korvalt::editors {

// A text by which the rows of a station type are found, and the name it belongs to.
struct ShownName
{
    int nameId = 0;
    QString text;
    bool alone = false; // the name itself, without a power class
};

// Every station type name in both languages, alone and followed by each power
// class that its types (of any race and kind) carry.
QVector<ShownName> loadShownNames(const QSqlDatabase &db);

// The texts that the rows of a type with these names and power class (empty:
// none) carry.
QStringList shownTexts(const QString &rus, const QString &eng, const QString &powerClass);

// Whether one of the texts reads, as the complexes compare names, as a text of a
// name other than ownNameId (nothing: a new name, which has none of its own).
bool readsAsAnotherType(const QVector<ShownName> &shown, const QStringList &texts,
                        const std::optional<int> &ownNameId);

// Why a new name can't be given to a station type: it is a type's name already,
// in either language and whatever the case, or it reads as another type's text,
// alone or with the power class chosen (empty: none).
enum class NewNameClash { None, Taken, ReadsAsAnother };
NewNameClash newNameClash(const QVector<ShownName> &shown, const QString &name, const QString &powerClass);

// A condition on COMPLEX rows with its values, bound in order where it stands.
struct RowCondition
{
    QString sql;
    QVariantList values;
};

// The rows that no other station type claims: their ID_FABS names no type of
// another name or power class, nor a type of the other kind (a mine for a factory,
// a factory for a mine). A row whose type is unknown is judged by its text alone.
RowCondition notOfAnotherType(const QVariant &nameId, const QString &powerClass, bool mine);

} // namespace korvalt::editors

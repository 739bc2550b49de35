#pragma once

// The boxes' Russian texts for files a start keeps beside the database, shared
// by the tests that bring them about.

#include <QString>

namespace korvalt::test::kept_texts {

inline const QString KeptClosedRu =
    QStringLiteral("База данных остаётся закрытой: если открыть её без файла, который к "
                   "ней относится, она потеряет данные.");
// Beside a changed database file: one file kept, or several; %1 is the folder.
inline const QString ChangedOneRu = QStringLiteral(
    "Файл базы данных с тех пор изменился (его записали или заменили другим), и сохранённый файл ему больше "
    "не "
    "подходит: в нём работа, которой в базе нет, а с прежним именем он повредил бы базу. Перенесите его из "
    "папки %1 или удалите и запустите программу снова: база откроется такой, какая она сейчас, без этой "
    "работы.");
inline const QString ChangedManyRu = QStringLiteral(
    "Файл базы данных с тех пор изменился (его записали или заменили другим), и сохранённые файлы ему больше "
    "не "
    "подходят: в них работа, которой в базе нет, а с прежними именами они повредили бы базу. Перенесите их "
    "из "
    "папки %1 или удалите и запустите программу снова: база откроется такой, какая она сейчас, без этой "
    "работы.");

} // namespace korvalt::test::kept_texts

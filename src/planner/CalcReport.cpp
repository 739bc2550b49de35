/*
 * Writes a text report of the open complex and opens it in the desktop's default viewer. The
 * section captions come from the window's cached language texts, and the content comes from the
 * station rows, the complex grid's rows and the economics pane's model. A write failure shows an
 * error naming the link target and the cause, and nothing is opened. A failed open only shows a
 * warning with the path.
 */
#include "planner/Calc.h"

#include "base/LanguageFile.h"
#include "base/Paths.h"
#include "base/SafeWrite.h"
#include "base/ShellContext.h"
#include "planner/ComplexGridPane.h"
#include "planner/ComplexReport.h"
#include "planner/EconomicsPane.h"
#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

using namespace korvalt;

void TfrmCalc::WriteComplexReport()
{
    // This reference to the window's Texts reuses keys already read since the last activation
    // instead of reading the language file again.
    const calc::Texts &text = m_texts;
    planner::ReportTexts texts;
    texts.endProductFactories = text("txt041");
    texts.intermediateFactories = text("txt042");
    texts.resources = text("txt018");
    texts.yield = text("txt046");
    texts.yields = text("txt069");
    texts.salesSectors = text("txt067");
    texts.price = text("txt068");
    texts.credits = text("txt028");
    texts.production = text("txt013");
    texts.consumption = text("txt016");
    texts.expenses = text("txt017");
    texts.income = text("txt014");

    // The report is written from the models the two grids show.
    const QString report =
        planner::complexReport(m_shell.database(), m_rows.stations, m_shell.languageCode(), windowTitle(),
                               m_complexGrid->rows(), m_economics->economics(), texts);
    // The report always goes to the same file name in the Documents folder.
    const QString path = joinPath(documentsDir(), QStringLiteral("X3report.txt"));
    QString error;
    int code = 0;
    // writeReportFile reports failure through its return value and fills error and code for the
    // message.
    if (!planner::writeReportFile(path, report, &error, &code)) {
        // Nothing is opened: the viewer would show an old report or nothing.
        // The file named is the one refused: where a link in Documents leads.
        const QString cause = writeCauseText(m_shell.languageCode(), code);
        dialogs::message(
            this, twoLines(twoLines(text("txt070"), QDir::toNativeSeparators(linkTarget(path))), cause),
            text("txt050"), MsgIcon::Error, MsgButtons::Ok, error);
        return;
    }
    // The file was written, so a viewer that fails to open it only earns a warning, not an error.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        dialogs::message(this, twoLines(text("txt111"), QDir::toNativeSeparators(path)), text("txt050"),
                         MsgIcon::Warning);
}

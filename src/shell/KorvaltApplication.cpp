#include "shell/KorvaltApplication.h"

#include "ui/Dialogs.h"
#include "ui/StationIcons.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

KorvaltApplication::KorvaltApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Korvalt"));
    // The windows' pixel layouts were drawn for an 8-point interface font;
    // larger desktop defaults would cut the grids' texts.
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    // The complex hub stands for the whole program.
    setWindowIcon(korvalt::station_icons::station(9));
}

bool KorvaltApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        korvalt::dialogs::showError(activeWindow(), e);
    } catch (...) {
        korvalt::dialogs::showError(activeWindow());
    }
    return false;
}

namespace korvalt {

void applyQtTranslation(const QString &languageCode)
{
    dialogs::setInterfaceLanguage(languageCode);
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (languageCode == QLatin1String("ENG"))
        return;
    auto *translator = new QTranslator;
    // Missing translations (the package is optional) leave Qt's English texts.
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace korvalt

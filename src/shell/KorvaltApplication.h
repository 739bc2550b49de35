#pragma once

#include <QApplication>

// The application object. Any exception that escapes an event handler ends
// that handler and is shown in the one error box instead of ending the program.
class KorvaltApplication : public QApplication
{
public:
    KorvaltApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

namespace korvalt {

// Translates Qt's own texts (the Yes/No/OK/Cancel buttons, file dialogs) into
// the interface language: Russian unless the code is "ENG".
void applyQtTranslation(const QString &languageCode);

} // namespace korvalt

/*
 * Runs body and turns a thrown std::exception, or any other thrown value, into an error dialog
 * over parent.
 */
#include "ui/Guarded.h"

#include "ui/Dialogs.h"

#include <QString>

#include <exception>

namespace korvalt {

void guarded(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::exception &e) {
        dialogs::showError(parent, e);
    } catch (...) {
        dialogs::showError(parent);
    }
}

} // namespace korvalt

#pragma once

#include "shell/Database.h"
#include "shell/ShellContext.h"

#include <QMainWindow>

class QMdiArea;
class MdiChild;

// The main window: the MDI frame that holds every working window, the menus,
// the status bar and the one database connection.
class TMDI_Korvalt : public QMainWindow, public ShellContext
{
    Q_OBJECT
public:
    explicit TMDI_Korvalt(QWidget *parent = nullptr);
    ~TMDI_Korvalt() override;

    // ShellContext
    QSqlDatabase database() const override { return m_db.handle(); }
    QString languageCode() const override { return LanguageCode; }
    QString gameVariant() const override { return GameVariant; }
    QString complexName() const override { return ComplexName; }
    void setComplexName(const QString &name) override { ComplexName = name; }
    QString testComplexName() const override { return TestComplexName; }
    QString selectedRaceId() const override { return SelectedRaceId; }
    void rebuildMainMenus() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // Hosts a new child window in the MDI area and shows it.
    void addChild(MdiChild *child);

private:
    QString LanguageCode;
    QString GameVariant;
    QString ComplexName;
    QString TestComplexName;
    QString SelectedRaceId;

    korvalt::Database m_db;
    QMdiArea *m_mdiArea = nullptr;
};

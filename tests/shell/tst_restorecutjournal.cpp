// A restore cut short (the program killed, the power gone) after any of its
// steps with a crash's journal beside the old file: the next start rolls the
// half-done write back until the new file is in place, and loses nothing.

#include "RestoreCutFixture.h"

using namespace korvalt;
using namespace korvalt::test::restore_cut;

class TestRestoreCutJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { test::resetProfile(); }

    // After every step, with a crash's journal beside the old file.
    void everyStep() { checkEveryStep(true); }
};

KORVALT_TEST_MAIN(TestRestoreCutJournal)
#include "tst_restorecutjournal.moc"

/*
 * Shows the juz index and opens the juz reader: viewDidLoad fills the labels and empties juzzdata
 * before setUpGrid, and a chosen juz first gathers its verse records from the store, then pushes a
 * new reader at the juz's first surah with the record count as the shared budget.
 */
#include "readers/juzzcontroller.h"

#include "readers/PartTables.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"
#include "ui_juzzcontroller.h"

juzzcontroller::juzzcontroller(QWidget *parent) : PartIndexGrid(parent) {}

juzzcontroller::~juzzcontroller() {
    delete ui;
}

void juzzcontroller::loadView() {
    ui = new Ui::juzzcontroller;
    ui->setupUi(this);
    bindGrid(ui->tableview, ui->tableBackground, ui->topBar, ui->titleLabel, ui->backbutton);
}

void juzzcontroller::viewDidLoad() {
    juzznames.clear();
    for (int juz = 1; juz <= JuzStartTable::kJuzCount; ++juz)
        juzznames << QString::number(juz);
    juzzdata.clear();
    setUpGrid();
}

QString juzzcontroller::buttonImage(int part, bool tablet) const {
    return tablet ? QStringLiteral("p%1pad.png").arg(part) : QStringLiteral("p%1.png").arg(part);
}

void juzzcontroller::addjuzzdata(int juz) {
    // A juz is a list of verse runs, each a surah with a first and last verse; the records are
    // appended in run order, so a juz spanning two surahs gives one list covering both.
    const QList<VerseRun> runs = JuzRunTable::runs(juz);
    // A juz with no runs leaves juzzdata unchanged, so its key stays absent.
    if (runs.isEmpty())
        return;
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    QList<Ayah> records;
    for (const VerseRun &run : runs)
        records += dm->fetchAyahofSurah_from_to(run.surah, run.first, run.last);
    juzzdata.insert(QStringLiteral("juzz%1").arg(juz), records);
}

void juzzcontroller::loadFutureData(int juz) {
    auto *reader = new readbyjuzz;
    reader->setJuzztapped(juz);
    // The records must be gathered before the budget is read below; an absent key yields an empty
    // list and a budget of 0.
    addjuzzdata(reader->juzztapped);
    reader->setSurahtapped(JuzStartTable::start(juz).surah);
    // The budget is the number of the juz's verse records in the store.
    DataManagerHey::DataManagerSharedInstance()->count =
        int(juzzdata.value(QStringLiteral("juzz%1").arg(juz)).size());
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(reader, true);
    else
        delete reader;
}

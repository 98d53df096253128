/*
 * Shows the hizb index and opens the hizb reader: loadView hands the interface's table and bars to
 * the shared grid, viewDidLoad fills the labels before setUpGrid, and a chosen hizb pushes a new
 * reader set to that hizb's first surah.
 */
#include "readers/hizbcontroller.h"

#include "readers/PartTables.h"
#include "readers/readbyhizb.h"
#include "store/DataManagerHey.h"
#include "ui_hizbcontroller.h"

hizbcontroller::hizbcontroller(QWidget *parent) : PartIndexGrid(parent) {}

hizbcontroller::~hizbcontroller() {
    delete ui;
}

void hizbcontroller::loadView() {
    ui = new Ui::hizbcontroller;
    ui->setupUi(this);
    bindGrid(ui->tableview, ui->tableBackground, ui->topBar, ui->titleLabel, ui->backbutton);
}

void hizbcontroller::viewDidLoad() {
    juzznames.clear();
    for (int hizb = 1; hizb <= HizbStartTable::kHizbCount; ++hizb)
        juzznames << QString::number(hizb);
    setUpGrid();
}

QString hizbcontroller::buttonImage(int part, bool tablet) const {
    return tablet ? QStringLiteral("h_%1Pad.png").arg(part) : QStringLiteral("h_%1.png").arg(part);
}

void hizbcontroller::loadFutureData(int hizb) {
    auto *reader = new readbyhizb;
    reader->setJuzztapped(hizb);
    reader->setHizbtapped(hizb);
    const PartOpening start = HizbStartTable::start(hizb);
    reader->setSurahtapped(start.surah);
    // The budget lives in the shared data manager, not in the reader, so each opening overwrites
    // the value left by the previous one.
    DataManagerHey::DataManagerSharedInstance()->count = start.budget;
    // Without a navigation controller the new reader is deleted here, since nothing else holds it.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(reader, true);
    else
        delete reader;
}

#include "reader/ReadControllerTarvel.h"

#include "ui_ReadControllerTarvel.h"

ReadControllerTarvel::ReadControllerTarvel(QWidget *parent) : platform::ViewController(parent) {}

ReadControllerTarvel::~ReadControllerTarvel() { delete ui; }

void ReadControllerTarvel::loadView() {
    ui = new Ui::ReadControllerTarvel;
    ui->setupUi(this);
    connect(ui->back_outlet, &QPushButton::clicked, this, [this] {
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
    });
}

void ReadControllerTarvel::viewDidLoad() { ui->title_outlet->setText(tr("Page %1").arg(pageNumber)); }

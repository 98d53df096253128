#include "plan/ProgressController.h"

#include "ui_ProgressController.h"

ProgressController::ProgressController(QWidget *parent) : platform::ViewController(parent) {}

ProgressController::~ProgressController() { delete ui; }

void ProgressController::loadView() {
    ui = new Ui::ProgressController;
    ui->setupUi(this);
    connect(ui->back_outlet, &QPushButton::clicked, this, [this] {
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
    });
}

#include "plan/SchedulerController.h"

#include "ui_SchedulerController.h"

SchedulerController::SchedulerController(QWidget *parent) : platform::ViewController(parent) {}

SchedulerController::~SchedulerController() { delete ui; }

void SchedulerController::loadView() {
    ui = new Ui::SchedulerController;
    ui->setupUi(this);
    connect(ui->back_outlet, &QPushButton::clicked, this, [this] {
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
    });
}

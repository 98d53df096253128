#pragma once

#include "platform/ViewController.h"

namespace Ui {
class SchedulerController;
}

// The reading plan's set-up. For now a plain screen with its back action.
class SchedulerController : public platform::ViewController {
    Q_OBJECT
public:
    explicit SchedulerController(QWidget *parent = nullptr);
    ~SchedulerController() override;

    void loadView() override;

private:
    Ui::SchedulerController *ui = nullptr;
};

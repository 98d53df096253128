#pragma once

#include "platform/ViewController.h"

namespace Ui {
class ProgressController;
}

// The reading plan's progress. For now a plain screen with its back action.
class ProgressController : public platform::ViewController {
    Q_OBJECT
public:
    explicit ProgressController(QWidget *parent = nullptr);
    ~ProgressController() override;

    void loadView() override;

private:
    Ui::ProgressController *ui = nullptr;
};

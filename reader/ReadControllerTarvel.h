#pragma once

#include "platform/ViewController.h"

namespace Ui {
class ReadControllerTarvel;
}

// The page reader. For now a plain screen that names the page it was opened at.
class ReadControllerTarvel : public platform::ViewController {
    Q_OBJECT
public:
    explicit ReadControllerTarvel(QWidget *parent = nullptr);
    ~ReadControllerTarvel() override;

    void loadView() override;
    void viewDidLoad() override;

    int pageNumber = 1;
    int fromSchedule = 0;

private:
    Ui::ReadControllerTarvel *ui = nullptr;
};

#pragma once

#include "platform/ViewController.h"

namespace Ui {
class SplashController;
}

// The first screen of a launch; hands over to the home screen after 2 seconds.
class SplashController : public platform::ViewController {
    Q_OBJECT
public:
    explicit SplashController(QWidget *parent = nullptr);
    ~SplashController() override;

    void loadView() override;
    void viewDidLoad() override;
    void removeMe();

private:
    Ui::SplashController *ui = nullptr;
};

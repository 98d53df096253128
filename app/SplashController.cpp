#include "app/SplashController.h"

#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "ui_SplashController.h"

namespace {
constexpr int kSplashMs = 2000;
}

SplashController::SplashController(QWidget *parent) : platform::ViewController(parent) {}

SplashController::~SplashController() {
    delete ui;
}

void SplashController::loadView() {
    ui = new Ui::SplashController;
    ui->setupUi(this);
}

void SplashController::viewDidLoad() {
    platform::performAfter(this, kSplashMs, [this] { removeMe(); });
}

void SplashController::removeMe() {
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->LoadFirstViewControler();
}

#include "app/SplashController.h"

#include "app/AppDelegate.h"
#include "platform/Preferences.h"
#include "ui_SplashController.h"

#include <QTimer>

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
    // A coarse timer may end the splash up to a tenth of a second early or late.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &SplashController::removeMe);
    timer->start(kSplashMs);
}

void SplashController::removeMe() {
    // The home screen reads the preferences and the store the launch sets up: it waits for them
    // when the preference file takes longer to read than the splash lasts.
    platform::Preferences::standard().whenLoaded(this, [] {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->LoadFirstViewControler();
    });
}

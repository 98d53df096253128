#pragma once

#include "platform/ViewController.h"

namespace Ui {
class FirstViewController;
}

// The home screen: starts the page-font chain behind a busy indicator and opens the page
// reader or the reading plan.
class FirstViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit FirstViewController(QWidget *parent = nullptr);
    ~FirstViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void hideProgress();

    Ui::FirstViewController *outlets() const { return ui; }

public slots:
    void readQuranBtn_Action();
    void progressBtn_Action();

private:
    Ui::FirstViewController *ui = nullptr;
};

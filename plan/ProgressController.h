#pragma once

#include "platform/ViewController.h"

namespace Ui {
class ProgressController;
}

// How far a started plan has come, as juz, hizb, pages and days left or read, with the way on:
// continue in the page reader, reschedule what is left, or start a new plan. Everything shown is
// worked out from the stored plan each time the screen comes up.
class ProgressController : public platform::ViewController {
    Q_OBJECT
public:
    explicit ProgressController(QWidget *parent = nullptr);
    ~ProgressController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    Ui::ProgressController *outlets() const { return ui; }

    static int GetHizbFromPAge(int page);
    void SetStatsType(int tag);

public slots:
    void backBtn_Action();
    void StatsTypeBtn_Action(QObject *sender);
    void continueReadingBtn_Action();
    void reScheduleReading_Action();
    void startNewReading_Action();

private:
    Ui::ProgressController *ui = nullptr;
};

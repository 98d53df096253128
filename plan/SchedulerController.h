#pragma once

#include "platform/ViewController.h"

#include <QStringList>

namespace Ui {
class SchedulerController;
}

// The reading plan's set-up: a plan between two dates or at so many juz, hizb or pages a day,
// its result, the daily reminder, and the start that stores the plan and opens the page reader
// at the plan page. Opened with fromReschedule = 786 it plans what is left of a started plan.
class SchedulerController : public platform::ViewController {
    Q_OBJECT
public:
    explicit SchedulerController(QWidget *parent = nullptr);
    ~SchedulerController() override;

    void loadView() override;
    void viewDidLoad() override;

    Ui::SchedulerController *outlets() const { return ui; }

    static int GetHizbFromPAge(int page);

    void SetTopActionBar(int category);
    void SetContentViewr(int category);
    void loadValuesInArrayAndCallDelegate(int category);
    void CalculatePages(qint64 amount);
    void MoveSchedulerDown();
    void MoveSchedulerUp();
    void SetCalenderType(int tag);
    // Whether the date lies a whole minute or more before now.
    bool pickerDateIsSmallerThanCurrent(const QDateTime &date);
    void pickerView_didSelectRow(int row);
    // Replaces every pending notification by the daily reminder; says whether it is now pending.
    bool Create_LocalNotification_For_Reading_Quran();
    void setNotificationTypesAllowed();

    int fromReschedule = 0;

    int currentSclectedOption = 0;
    QStringList pickerArray1;
    int selectedalue = 2;
    int TopBarSelected = 0;

    int RemainingPages = 0;
    int RemainingHizb = 0;
    int RemainingJuz = 0;

public slots:
    void backBtn_Action();
    void ScheduleType_Action(QObject *sender);
    void calenderTypeBtn_Action(QObject *sender);
    void DatePickerValueChaged_Action();
    void PagesFiledValueChnaged_Action();
    void dismissKeyboard();
    void startReadingBtn_Action();
    void readingReminderBtn_Action();
    void reminderBtn_Action(QObject *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void dressUp();
    bool isReschedule() const;
    QRect panelFrame(bool up);
    void movePanel(bool up);
    bool checkPagesField();
    void showPagesAlert();

    Ui::SchedulerController *ui = nullptr;
    bool m_panelUp = false;
    bool m_panelMoving = false;

    // What the user allows notifications to do, as last read.
    bool m_anyTypeAllowed = false;
    bool m_alertAllowed = false;
    bool m_badgeAllowed = false;
    bool m_soundAllowed = false;
};

#pragma once

#include "platform/ViewController.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Ui {
class scheduleviewcontroller;
}

namespace platform {
class ImageView;
}

// The day-by-day schedule: so many days at so many juz, hizb or pages a day, from today or a
// picked date. The start stores the plan days and the daily target and, from today, opens the
// index of the chosen unit; the grid button shows how the days went.
class scheduleviewcontroller : public platform::ViewController {
    Q_OBJECT
public:
    explicit scheduleviewcontroller(QWidget *parent = nullptr);
    ~scheduleviewcontroller() override;

    void loadView() override;
    void viewDidLoad() override;

    Ui::scheduleviewcontroller *outlets() const { return ui; }

    // Stores the plan days and opens the surah index.
    void readquran();

    bool todaypressed = false;
    QString hizbword;
    QString pageword;
    QString juzzword;
    QDateTime newdate;
    QDateTime current;
    qint64 workvalue = 0;
    qint64 dayvalue = 0;
    bool juztapped = false;
    bool hizbtapped = false;
    bool pagetapped = false;
    QList<QDateTime> test;

public slots:
    void juzpresed();
    void hizbpressed();
    void pagepressed();
    void dayslidermethod();
    void categoryslidermethod();
    void todaybuttonpressed();
    void backpressed();
    void scheduletapped();
    void startreadingtapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseUnit(int unit);
    // The sliders as they stand, whole and within their ranges.
    void readSliders();
    void storePlanDays(const QDateTime &start);

    Ui::scheduleviewcontroller *ui = nullptr;
    platform::ImageView *m_bar = nullptr;
};

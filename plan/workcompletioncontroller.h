#pragma once

#include "platform/ViewController.h"

#include <QDateTime>
#include <QList>

#include <optional>

class QLabel;
class QProgressBar;

namespace Ui {
class workcompletioncontroller;
}

namespace platform {
class GridView;
class ImageView;
} // namespace platform

// A tile of the completion grid: the day's caption, its mark and its bar on a white ground.
class collectionview : public QWidget {
    Q_OBJECT
public:
    explicit collectionview(QWidget *parent = nullptr);

    QWidget *view;
    platform::ImageView *image;
    QProgressBar *progress;
    QLabel *templabel;
};

// The completion grid: one tile per day of the day-by-day schedule, ticked where the day's
// reading reached the daily target, with today's progress towards it.
class workcompletioncontroller : public platform::ViewController {
    Q_OBJECT
public:
    explicit workcompletioncontroller(QWidget *parent = nullptr);
    ~workcompletioncontroller() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    Ui::workcompletioncontroller *outlets() const { return ui; }
    platform::GridView *grid() const;

    static QDateTime Removetimefromdate(const QDateTime &date);

    // The tile of a plan day, filled from the counters as they stand.
    QWidget *cellForItem(platform::GridView *grid, int item);

    QList<QDateTime> days;

public slots:
    void backpressed();

private:
    Ui::workcompletioncontroller *ui = nullptr;
};

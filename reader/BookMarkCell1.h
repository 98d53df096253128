#pragma once

#include "platform/TableView.h"

class QLabel;
class QPushButton;

namespace Ui {
class BookMarkCell1;
}

// A row of the page-bookmark list: the surah's name, the page and a delete button.
class BookMarkCell1 : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit BookMarkCell1(QWidget *parent = nullptr);
    ~BookMarkCell1() override;

    QLabel *surahName_outlet = nullptr;
    QLabel *surahPage_outlet = nullptr;
    QPushButton *deleteButton_Outlet = nullptr;

private:
    Ui::BookMarkCell1 *ui;
};

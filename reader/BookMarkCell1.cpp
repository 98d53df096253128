#include "reader/BookMarkCell1.h"

#include "ui_BookMarkCell1.h"

BookMarkCell1::BookMarkCell1(QWidget *parent) : platform::TableViewCell(parent), ui(new Ui::BookMarkCell1) {
    ui->setupUi(this);
    setReuseIdentifier(QStringLiteral("BookMarkCell1"));
    surahName_outlet = ui->surahName_outlet;
    surahPage_outlet = ui->surahPage_outlet;
    deleteButton_Outlet = ui->deleteButton_Outlet;
}

BookMarkCell1::~BookMarkCell1() {
    delete ui;
}

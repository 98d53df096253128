/*
 * Builds a bookmark-list row from its interface file and hands three of its widgets to the list as
 * public pointers.
 */
#include "reader/BookMarkCell1.h"

#include "platform/Look.h"
#include "ui_BookMarkCell1.h"

BookMarkCell1::BookMarkCell1(QWidget *parent) : platform::TableViewCell(parent), ui(new Ui::BookMarkCell1) {
    ui->setupUi(this);
    setReuseIdentifier(QStringLiteral("BookMarkCell1"));
    // Copied after setupUi; before it these pointers are null.
    surahName_outlet = ui->surahName_outlet;
    surahPage_outlet = ui->surahPage_outlet;
    deleteButton_Outlet = ui->deleteButton_Outlet;
    // The row shows what the preferences hold, never markup.
    for (QLabel *label : {surahName_outlet, surahPage_outlet})
        label->setTextFormat(Qt::PlainText);
    platform::look::styleButton(deleteButton_Outlet, platform::look::ButtonKind::Text);
}

BookMarkCell1::~BookMarkCell1() {
    // Only the ui struct is freed here; the widgets it points to are children of the cell.
    delete ui;
}

/*
 * Builds a reusable page row from its form and exposes its text view; the cell owns and deletes
 * the form.
 */
#include "reader/ReadCell.h"

#include "ui_ReadCell.h"

ReadCell::ReadCell(QWidget *parent) : platform::TableViewCell(parent), ui(new Ui::ReadCell) {
    ui->setupUi(this);
    setReuseIdentifier(QStringLiteral("ReadCell"));
    readTextView_outlet = ui->readTextView_outlet;
}

ReadCell::~ReadCell() {
    delete ui;
}

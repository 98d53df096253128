#pragma once

#include "platform/TableView.h"

namespace Ui {
class ReadCell;
}
namespace platform {
class JustifiedTextView;
}

// A row of the page: one surah's verses of the page in one text view, laid out by the reader.
class ReadCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ReadCell(QWidget *parent = nullptr);
    ~ReadCell() override;

    platform::JustifiedTextView *readTextView_outlet = nullptr;

private:
    Ui::ReadCell *ui;
};

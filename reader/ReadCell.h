#pragma once

#include "platform/TableView.h"

namespace Ui {
class ReadCell;
}
namespace platform {
class ReadOnlyTextView;
}

// A row of the page: one surah's verses of the page in one text view.
class ReadCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ReadCell(QWidget *parent = nullptr);
    ~ReadCell() override;

    platform::ReadOnlyTextView *readTextView_outlet = nullptr;

private:
    Ui::ReadCell *ui;
};

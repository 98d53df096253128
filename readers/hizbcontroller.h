#pragma once

#include "readers/PartIndexGrid.h"

#include <QStringList>

namespace Ui {
class hizbcontroller;
}

// The hizb index: sixty hizb buttons; a tap opens the hizb reader at the hizb's start with its
// verse budget.
class hizbcontroller : public PartIndexGrid {
    Q_OBJECT
public:
    explicit hizbcontroller(QWidget *parent = nullptr);
    ~hizbcontroller() override;

    void loadView() override;
    void viewDidLoad() override;
    Ui::hizbcontroller *outlets() const { return ui; }

    // Creates the hizb reader at the start of hizb n, sets the budget and pushes the reader.
    void loadFutureData(int hizb);

    QStringList juzznames; // "1" to "60"

protected:
    int partCount() const override { return int(juzznames.size()); }
    QString buttonImage(int part, bool tablet) const override;
    void openPart(int part) override { loadFutureData(part); }

private:
    Ui::hizbcontroller *ui = nullptr;
};

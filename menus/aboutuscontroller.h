#pragma once

#include "platform/ViewController.h"

#include <QString>

class AboutFetch;

namespace Ui {
class aboutuscontroller;
}

// The about page: a text about the application's maker, fetched from the about service each
// time the page opens.
class aboutuscontroller : public platform::ViewController {
    Q_OBJECT
public:
    explicit aboutuscontroller(QWidget *parent = nullptr);
    ~aboutuscontroller() override;

    void loadView() override;
    void viewDidLoad() override;

    Ui::aboutuscontroller *outlets() const { return ui; }
    AboutFetch *aboutFetch() const { return m_fetch; }

    void getdata();

    QString responsestring;

public slots:
    void backpressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::aboutuscontroller *ui = nullptr;
    AboutFetch *m_fetch = nullptr;
};

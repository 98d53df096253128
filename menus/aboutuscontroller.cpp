#include "menus/aboutuscontroller.h"

#include "menus/AboutFetch.h"
#include "menus/TopBar.h"
#include "platform/Gestures.h"
#include "platform/Image.h"
#include "platform/Look.h"
#include "ui_aboutuscontroller.h"

#include <QPushButton>

aboutuscontroller::aboutuscontroller(QWidget *parent) : platform::ViewController(parent) {}

aboutuscontroller::~aboutuscontroller() {
    delete m_fetch; // before the views it reports to
    delete ui;
}

void aboutuscontroller::loadView() {
    ui = new Ui::aboutuscontroller;
    ui->setupUi(this);
    ui->titleLabel->setFont(platform::look::font(platform::look::kTitleSize, true));
    platform::Image::setButtonImage(ui->backBtn, QStringLiteral("index-back.png"));
    connect(ui->backBtn, &QPushButton::clicked, this, &aboutuscontroller::backpressed);
}

void aboutuscontroller::viewDidLoad() {
    // The text view is clear over the screen's patterned background.
    platform::Image::setViewImage(ui->background, QStringLiteral("index-bg.png"));
    ui->appinfo->viewport()->setAutoFillBackground(false);
    ui->appinfo->setFrameShape(QFrame::NoFrame);
    // A long text scrolls as the lists do, by dragging, with no scroll bar.
    new platform::DragScroller(ui->appinfo);
    // The busy cover leaves the top bar free: Back always works, and leaving aborts the fetch.
    m_fetch = new AboutFetch(ui->mainview, [this](const QString &text) {
        responsestring = text;
        // The service's text is shown as it is, never read as markup.
        ui->appinfo->setPlainText(responsestring);
    });
    getdata();
}

void aboutuscontroller::getdata() {
    m_fetch->getdata();
}

void aboutuscontroller::backpressed() {
    // Nothing may call back into a screen on its way out.
    if (m_fetch)
        m_fetch->cancel();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void aboutuscontroller::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    if (!ui)
        return;
    const int w = width(), h = height();
    const int bar = layOutTopBar(ui->topBar, ui->titleLabel, w);
    ui->background->setGeometry(0, bar, w, qMax(0, h - bar));
    ui->mainview->setGeometry(ui->background->geometry());
    ui->appinfo->setGeometry(16, 16, qMax(0, w - 32), qMax(0, h - bar - 32));
}

#include "menus/BookMarkViewController.h"

#include "menus/StretchableImageView.h"
#include "menus/TopBar.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/ViewStyle.h"
#include "readers/ReadQuranController.h"
#include "store/DataManagerHey.h"
#include "ui_BookMarkViewController.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kOpenDelayMs = 100;
constexpr int kTextMargin = 16;
// More characters than any row can show: a longer name is cut to this before it is laid out.
constexpr int kNameCharacters = 512;

// A saved name as its row shows it: on one line, ending in an ellipsis where it is longer. A
// name of millions of characters is never laid out whole.
QString shownName(const QString &name, const QFont &font, int width) {
    QString shown = name.left(kNameCharacters);
    const bool cut = shown.size() < name.size();
    if (cut && shown.back().isHighSurrogate())
        shown.chop(1);
    const QString elided = QFontMetrics(font).elidedText(shown, Qt::ElideRight, qMax(1, width));
    return cut && elided == shown ? shown + QChar(0x2026) : elided;
}
const QString kCellIdentifier = QStringLiteral("Cell");
} // namespace

BookMarkViewController::BookMarkViewController(QWidget *parent) : platform::ViewController(parent) {}

BookMarkViewController::~BookMarkViewController() {
    delete ui;
}

void BookMarkViewController::loadView() {
    ui = new Ui::BookMarkViewController;
    ui->setupUi(this);
    platform::Image::setButtonImage(ui->backBtn, QStringLiteral("index-back.png"));
    connect(ui->backBtn, &QPushButton::clicked, this, &BookMarkViewController::backFromBookMark_button);
}

void BookMarkViewController::viewDidLoad() {
    size = platform::Device::pick(20, 40);
    platform::TableView *table = ui->bookMark_Table;
    table->setBackgroundColor(Qt::transparent);
    platform::Image::setViewImage(ui->tableBackground, QStringLiteral("index-bg.png"));
    table->setDataSource(this);
    table->setDelegate(this);
    // Shown instead of an empty list: what the screen is for and how to fill it.
    const platform::look::Palette &colours = platform::look::palette();
    ui->emptyTitle->setFont(platform::look::font(platform::look::kTitleSize, true));
    platform::setTextColor(ui->emptyTitle, colours.ink);
    ui->emptyHint->setFont(platform::look::font(platform::look::kBodySize));
    platform::setTextColor(ui->emptyHint, colours.secondaryInk);
    ui->emptyView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BookMarkViewController::viewWillAppear(bool) {
    // Anew each time: bookmarks saved in a reader opened from here are listed on the way back.
    markArray = NamedBookmarks().list();
    ui->bookMark_Table->reloadData();
    ui->emptyView->setVisible(markArray.isEmpty());
}

void BookMarkViewController::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    if (!ui)
        return;
    const int w = width(), h = height();
    const int bar = layOutTopBar(ui->topBar, ui->titleLabel, w);
    ui->bookMark_Table->setGeometry(0, bar, w, qMax(0, h - bar));
    ui->tableBackground->setGeometry(ui->bookMark_Table->geometry());
    ui->emptyView->setGeometry(ui->bookMark_Table->geometry());
    // The names are cut to the new width.
    if (isViewLoaded())
        ui->bookMark_Table->reloadData();
}

int BookMarkViewController::tableView_numberOfRowsInSection(platform::TableView *, int) {
    return int(markArray.size());
}

int BookMarkViewController::tableView_heightForRowAtIndexPath(platform::TableView *,
                                                              const platform::IndexPath &) {
    // Never under a row a finger can hit.
    return qMax(2 * size, platform::look::kRowHeight);
}

platform::TableViewCell *
BookMarkViewController::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                        const platform::IndexPath &indexPath) {
    platform::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    QLabel *label = cell ? cell->findChild<QLabel *>(QStringLiteral("textLabel")) : nullptr;
    if (!cell || !label) {
        cell = new platform::TableViewCell;
        cell->setReuseIdentifier(kCellIdentifier);
        cell->setBackgroundColor(QColor());
        new StretchableImageView(QStringLiteral("cell.png"), 5, cell);
        label = new QLabel(cell);
        label->setObjectName(QStringLiteral("textLabel"));
        // Names are the user's own text: never read as markup.
        label->setTextFormat(Qt::PlainText);
        // Right whatever the text's own direction: Arabic and Latin names line up alike.
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font(QStringLiteral("noorehira"));
        font.setPointSize(size);
        label->setFont(font);
    }
    const int w = tableView->width(); // no scroll bar: rows are as wide as the table
    const int h = tableView_heightForRowAtIndexPath(tableView, indexPath);
    for (QWidget *child : cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setGeometry(child == label ? QRect(kTextMargin, 0, qMax(0, w - 2 * kTextMargin), h)
                                          : QRect(0, 0, w, h));
    label->setText(shownName(markArray.value(indexPath.row).mName, label->font(), label->width()));
    return cell;
}

void BookMarkViewController::tableView_didSelectRowAtIndexPath(platform::TableView *,
                                                               const platform::IndexPath &indexPath) {
    platform::log(QStringLiteral("index path: %1").arg(indexPath.row));
    platform::log(QStringLiteral("%1").arg(indexPath.row));
    platform::ProgressOverlay::show(view(), true);
    const int number = indexPath.row + 1;
    // Later, so that the busy indicator is drawn before the reader is set up.
    platform::performAfter(this, kOpenDelayMs, [this, number] { loadFutureData(number); });
}

int BookMarkViewController::chunkInSurah(int surah, int chunk) {
    const int chunks = int(DataManagerHey::DataManagerSharedInstance()->getPageDeatils(surah).size());
    const int last = qMax(0, chunks - 1);
    if (chunk < 0 || chunk > last) {
        const int kept = qBound(0, chunk, last);
        platform::log(
            QStringLiteral("Saved verse: chunk %1 is not in surah %2 (chunks 0 to %3); opening chunk %4")
                .arg(chunk)
                .arg(surah)
                .arg(last)
                .arg(kept));
        return kept;
    }
    return chunk;
}

void BookMarkViewController::loadFutureData(int number) {
    if (number < 1 || number > markArray.size()) {
        platform::ProgressOverlay::hide(view(), true);
        return;
    }
    const NamedBookmark &entry = markArray.at(number - 1);
    auto *reader = new ReadQuranController;
    reader->surahtapped = entry.surah;
    reader->swipeValue1122 = chunkInSurah(entry.surah, entry.page);
    platform::log(QStringLiteral("%1").arg(reader->surahtapped));
    platform::log(QStringLiteral("%1").arg(reader->swipeValue1122));
    DataManagerHey::DataManagerSharedInstance()->SelectedSurah = reader->surahtapped;
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(reader, true);
    else
        delete reader;
    platform::ProgressOverlay::hide(view(), true);
}

void BookMarkViewController::backFromBookMark_button() {
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

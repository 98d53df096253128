/*
 * Shows the about text above a table of applications taken from the data manager's list
 * dictionary. viewDidLoad starts the about fetch and asks the shared list client for the status.
 * Its answer goes through parse to the shared XML parser, and parsing_end either reloads the table
 * or, once, asks for the full list, whose answer returns through load_data. Rows map to list
 * indices through rowEntries, which skips the configured excluded title and is rebuilt only when
 * the held list or the exclusion changes. Each row's link button carries its entry index plus 101
 * as a tag, which aMethod reads back to open the link.
 */
#include "menus/ListViewController.h"

#include "menus/AboutFetch.h"
#include "menus/AsyncImageView.h"
#include "menus/StretchableImageView.h"
#include "menus/TextFit.h"
#include "menus/TopBar.h"
#include "menus/WebManager_applist.h"
#include "menus/XmlParser_applist.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/Device.h"
#include "platform/Gestures.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "store/DataManagerHey.h"
#include "ui_ListViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtMath>

#include <memory>

namespace {

// Cells dequeued under this identifier are reused only if all four tagged children are found in
// them.
const QString kCellIdentifier = QStringLiteral("ImageCell");
// Added to a cell's tag to give its link button's tag: a cell tagged k+1 has a button tagged
// k+101, which aMethod turns back into k.
constexpr int kLinkTagOffset = 100;

// A row: the icon at the leading edge, the link button at the trailing edge, the title and the
// description between them, over the whole width of the table whatever its width. A tablet row
// keeps its 80 points with a one-line description; a phone row is tall enough for two.
struct RowLayout {
    int height;
    QRect icon;
    QRect link;
    QSize linkImage;
    QRect name, description;
    int descriptionLines;
};

constexpr int kPhoneNamePixels = platform::look::kBodySize;
constexpr int kPhoneDescriptionPixels = platform::look::kCaptionSize;
constexpr int kTabletNamePoints = 25;
constexpr int kTabletDescriptionPoints = 20;
// Both phoneRowHeight, which reserves the room, and the phone row layout, which hands it to
// textfit, use this line count for the description.
constexpr int kPhoneDescriptionLines = 2;
constexpr int kRowPadding = 8;

QFont nameFont() {
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    if (platform::Device::isTablet())
        font.setPointSize(kTabletNamePoints);
    else
        font.setPixelSize(kPhoneNamePixels);
    return font;
}

QFont descriptionFont() {
    QFont font(QStringLiteral("Helvetica"));
    if (platform::Device::isTablet())
        font.setPointSize(kTabletDescriptionPoints);
    else
        font.setPixelSize(kPhoneDescriptionPixels);
    return font;
}

// Padding, the name's line, a 2-pixel gap, two description lines and padding, but never less than
// the platform's row height.
int phoneRowHeight() {
    const int name = QFontMetrics(nameFont()).height();
    const int description = QFontMetrics(descriptionFont()).lineSpacing() * kPhoneDescriptionLines;
    return qMax(platform::look::kRowHeight, kRowPadding + name + 2 + description + kRowPadding);
}

// Width moves only the link and the text widths; the height never depends on it, so rowLayout(0)
// is enough for the height. A 768-wide tablet row puts the link at x 642 and the text from 100 to
// 632, 532 wide.
RowLayout rowLayout(int width) {
    if (platform::Device::isTablet()) {
        const QRect link(width - 16 - 110, 16, 110, 48);
        const int textRight = link.left() - 10;
        return {80,
                QRect(16, 5, 70, 70),
                link,
                QSize(100, 40),
                QRect(100, 0, qMax(0, textRight - 100), 40),
                QRect(100, 38, qMax(0, textRight - 100), 40),
                1};
    }
    const int height = phoneRowHeight();
    const int touch = platform::look::kTouchTarget;
    // Link and icon are touch-target squares centred vertically in the row.
    const QRect link(width - 8 - 60, (height - touch) / 2, 60, touch);
    const int textLeft = 12 + touch + 12;
    // The text fills the room between the icon and the link, clamped at zero for a table narrower
    // than both.
    const int textWidth = qMax(0, link.left() - 8 - textLeft);
    const int name = QFontMetrics(nameFont()).height();
    return {height,
            QRect(12, (height - touch) / 2, touch, touch),
            link,
            QSize(50, 22),
            QRect(textLeft, kRowPadding, textWidth, name),
            QRect(textLeft, kRowPadding + name + 2, textWidth, height - 2 * kRowPadding - name - 2),
            kPhoneDescriptionLines};
}

// Looks only at direct children and returns the first one carrying the tag, or nullptr.
QWidget *childWithTag(QWidget *parent, int tag) {
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (platform::viewTag(child) == tag)
            return child;
    return nullptr;
}

// Each field of the list is a string list indexed by entry; a missing key gives an empty list.
QStringList appsList(const QString &key) {
    return DataManagerHey::DataManagerSharedInstance()->dictionary_appslist.value(key).toStringList();
}

} // namespace

ListViewController::ListViewController(QWidget *parent) : platform::ViewController(parent) {}

ListViewController::~ListViewController() {
    // m_fetch and ui are null when viewDidLoad or loadView never ran, and deleting null does
    // nothing.
    delete m_fetch;
    // The shared client must not call back into a screen that is gone.
    WebManager_applist *client = WebManager_applist::WebManagerSharedInstance();
    if (client->delegate == this)
        client->cancel();
    delete ui;
}

void ListViewController::loadView() {
    ui = new Ui::ListViewController;
    ui->setupUi(this);
    ui->titleLabel->setFont(platform::look::font(platform::look::kTitleSize, true));
    platform::Image::setButtonImage(ui->backBtn, QStringLiteral("index-back.png"));
    connect(ui->backBtn, &QPushButton::clicked, this, &ListViewController::backFromList);
}

void ListViewController::viewDidLoad() {
    platform::Image::setViewImage(ui->tableBackground, QStringLiteral("index-bg.png"));
    ui->appinfo->viewport()->setAutoFillBackground(false);
    size = platform::Device::pick(20, 40);
    QFont font = ui->appinfo->font();
    font.setPointSize(platform::Device::pick(12, 30));
    ui->appinfo->setFont(font);
    ui->appinfo->document()->setDocumentMargin(10);
    // A long text scrolls as the lists do, by dragging, with no scroll bar.
    new platform::DragScroller(ui->appinfo);

    // The busy cover leaves the top bar free: Back always works, and leaving aborts the requests.
    m_fetch = new AboutFetch(ui->contentView, [this](const QString &text) {
        // Runs when the about text arrives: it is kept, shown as plain text, and layOut then sizes
        // the box to the new text's height.
        responsestring = text;
        ui->appinfo->setPlainText(responsestring);
        layOut();
    });
    // Started only once m_fetch exists, since getdata goes through it.
    getdata();

    // First step of the list flow, with the callbacks named by string: the answer comes to
    // load_app_data, a failure to unable_load_app_data.
    WebManager_applist::WebManagerSharedInstance()->CheckStatus_WithRequestSelector_WithRequestErrorSelector(
        this, "load_app_data", "unable_load_app_data");

    platform::TableView *table = ui->surahNameAndVersis_Table;
    table->setBackgroundColor(Qt::transparent);
    table->setDataSource(this);
    table->setDelegate(this);
    // The table first shows whatever list the data manager already holds.
    table->reloadData();
}

void ListViewController::getdata() {
    m_fetch->getdata();
}

// ---- the list flow

void ListViewController::load_app_data(const QByteArray &data) {
    parse(data, false);
}

void ListViewController::load_data(const QByteArray &data) {
    parse(data, true);
}

void ListViewController::parse(const QByteArray &data, bool listAnswer) {
    // Set before the parser starts, because its callback, parsing_end, reads it to know which
    // answer was parsed.
    m_parsingList = listAnswer;
    XmlParser_applist::XmlParserSharedInstance()->startParsingData_delegate_requestSelector_WithErrorSelector(
        data, this, "parsing_end", "unale_to_parsing_end", listAnswer);
}

void ListViewController::unable_load_app_data() {
    platform::log(QStringLiteral("Unable to load the application list status"));
}

void ListViewController::unale_to_load_data() {
    platform::log(QStringLiteral("Unable to load the application list"));
}

void ListViewController::unale_to_parsing_end(const QString &) {
    platform::log(QStringLiteral("Unable to call xmlparser"));
}

void ListViewController::parsing_end() {
    const QVariantMap apps = DataManagerHey::DataManagerSharedInstance()->dictionary_appslist;
    platform::log(QStringLiteral("Applications held: %1").arg(XmlParser_applist::entryCount(apps)));
    platform::Preferences &preferences = platform::Preferences::standard();
    // The list answer is shown; only a status answer may ask for the list, and only once. A
    // status saying nothing changed still asks when no list is held: the list lives only in
    // memory, so on a fresh launch there is nothing for "unchanged" to refer to.
    const bool listHeld = apps.contains(QStringLiteral("name"));
    // Here the list is held and xml_updated is set, so a status answer only reloads.
    if (m_parsingList || m_listRequested ||
        (listHeld && preferences.boolean(QStringLiteral("xml_updated")))) {
        platform::log(QStringLiteral("2"));
        ui->surahNameAndVersis_Table->reloadData();
        return;
    }
    platform::log(QStringLiteral("1"));
    // Set before the request, so that neither another status answer nor the parse of the list
    // answer ever asks again.
    m_listRequested = true;
    WebManager_applist::WebManagerSharedInstance()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(
        this, "load_data", "unale_to_load_data");
    // Kept across launches; together with a held list it lets later status answers skip the
    // request.
    preferences.setBool(QStringLiteral("xml_updated"), true);
}

// ---- the table

const QList<int> &ListViewController::rowEntries() const {
    // Read by reference on every row count and every cell, so the index below is worth keeping.
    const QVariantMap &apps = DataManagerHey::DataManagerSharedInstance()->dictionary_appslist;
    const QString excluded = platform::Config::string(QStringLiteral("ExcludedAppTitle"));
    // Every answer replaces the list held, so the same list is the same data.
    if (m_indexedList.isSharedWith(apps) && m_indexedExclusion == excluded)
        return m_rowEntries;
    m_indexedList = apps;
    m_indexedExclusion = excluded;
    m_rowEntries.clear();
    const QStringList names = appsList(QStringLiteral("name"));
    const int count = XmlParser_applist::entryCount(apps);
    // Entry k is kept unless its name equals the excluded title: names a, b, c with b excluded
    // give rows mapping to 0 and 2; an empty exclusion keeps them all.
    for (int k = 0; k < count; ++k)
        if (excluded.isEmpty() || names.at(k) != excluded)
            m_rowEntries.append(k);
    return m_rowEntries;
}

int ListViewController::entryForRow(int row) const {
    // value gives -1 past the end, for a row asked for after the list shrank.
    return rowEntries().value(row, -1);
}

int ListViewController::tableView_numberOfRowsInSection(platform::TableView *, int) {
    return int(rowEntries().size());
}

int ListViewController::tableView_heightForRowAtIndexPath(platform::TableView *,
                                                          const platform::IndexPath &) {
    // The height does not depend on width, so no table width is passed.
    return rowLayout(0).height;
}

bool ListViewController::showsIcons(const QStringList &preferredLanguages) {
    static const QStringList untranslated = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("nl"),
                                             QStringLiteral("pt"), QStringLiteral("es"), QStringLiteral("it"),
                                             QStringLiteral("ru")};
    // "de-DE" and "de_AT" are German as much as "de" is.
    const QString first = preferredLanguages.value(0).trimmed();
    // Only the first preferred language counts: "pt-BR" gives "pt" and no icons, while an empty
    // list gives an empty code and icons are shown.
    const QString primary = first.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    return !untranslated.contains(primary);
}

bool ListViewController::isOpenableLink(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    // Relative addresses, hostless ones and other schemes such as file or mailto are refused.
    return url.isValid() && !url.isRelative() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

platform::TableViewCell *
ListViewController::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                    const platform::IndexPath &indexPath) {
    const RowLayout layout = rowLayout(tableView->width());
    const bool icons = showsIcons(platform::Device::preferredLanguages());

    // A dequeued cell may lack some of its children; then it is replaced below.
    platform::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    QLabel *name = nullptr;
    QLabel *description = nullptr;
    QWidget *icon = nullptr;
    QPushButton *link = nullptr;
    if (cell) {
        name = qobject_cast<QLabel *>(childWithTag(cell, kNameTag));
        description = qobject_cast<QLabel *>(childWithTag(cell, kDescriptionTag));
        icon = childWithTag(cell, kIconTag);
        // The link's tag depends on the cell's tag, which still holds the entry of the row it
        // showed last.
        link = qobject_cast<QPushButton *>(childWithTag(cell, platform::viewTag(cell) + kLinkTagOffset));
    }
    // A cell missing any of its four children is not patched; a whole new cell is built instead.
    if (!cell || !name || !description || !icon || !link) {
        cell = new platform::TableViewCell;
        cell->setReuseIdentifier(kCellIdentifier);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        // The row background, made first so that the children made after it are drawn above it;
        // its top 5 pixels are not stretched vertically.
        new StretchableImageView(QStringLiteral("cell.png"), 5, cell);

        link = new QPushButton(cell);
        link->setFocusPolicy(Qt::NoFocus);
        platform::look::styleImageButton(link);
        link->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        platform::Image::setButtonImage(link, QStringLiteral("free@2x.png"));
        // The lambda reads the button's tag at the moment of pressing, and that tag is rewritten
        // for each row, so a reused cell's button opens its current entry's link.
        connect(link, &QPushButton::pressed, this, [this, link] { aMethod(link); });

        // Texts of the service: never read as markup.
        const platform::look::Palette &colours = platform::look::palette();
        name = new QLabel(cell);
        name->setTextFormat(Qt::PlainText);
        name->setFont(nameFont());
        platform::setTextColor(name, colours.ink);
        platform::setViewTag(name, kNameTag);

        description = new QLabel(cell);
        description->setTextFormat(Qt::PlainText);
        description->setFont(descriptionFont());
        platform::setTextColor(description, colours.secondaryInk);
        platform::setViewTag(description, kDescriptionTag);

        for (QLabel *label : {name, description}) {
            // Arabic titles line up with the others beside the icon. The texts come cut to fit
            // (textfit), so the labels never wrap or clip them themselves.
            label->setWordWrap(false);
            label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setAutoFillBackground(false);
        }
        // The icon kind is fixed when the cell is made: only an AsyncImageView loads an image
        // here, a plain ImageView is given none.
        if (icons)
            icon = new AsyncImageView(QRect(), cell);
        else
            icon = new platform::ImageView(cell);
        platform::setViewTag(icon, kIconTag);
    }

    const int k = entryForRow(indexPath.row);
    // Geometry is applied on every use, because the table width may have changed since the cell
    // was last laid out.
    cell->resize(tableView->width(), layout.height);
    for (QWidget *child : cell->findChildren<StretchableImageView *>(Qt::FindDirectChildrenOnly))
        child->setGeometry(0, 0, tableView->width(), layout.height);
    link->setGeometry(layout.link);
    link->setIconSize(layout.linkImage);
    name->setGeometry(layout.name);
    description->setGeometry(layout.description);
    icon->setGeometry(layout.icon);

    // Rows asked for while the held list changes show nothing rather than fail.
    platform::setViewTag(cell, k + 1);
    platform::setViewTag(link, k + 1 + kLinkTagOffset);
    // A row with no entry (-1) hides its button and shows empty labels.
    link->setVisible(k >= 0);
    if (k < 0) {
        name->clear();
        description->clear();
        return cell;
    }
    // An application without a link is shown without its button.
    link->setVisible(!appsList(QStringLiteral("link")).at(k).trimmed().isEmpty());
    const QString title = appsList(QStringLiteral("name")).at(k);
    const QString excluded = platform::Config::string(QStringLiteral("ExcludedAppTitle"));
    // An entry index above the row means an excluded title was skipped before it; this is recorded
    // in same_app_name.
    if (!excluded.isEmpty() && k > indexPath.row)
        platform::Preferences::standard().setBool(QStringLiteral("same_app_name"), true);
    platform::log(QStringLiteral(":%1").arg(platform::logValue(title, 80)));
    // Cut after the geometry is set, because textfit works to the label's current width.
    name->setText(textfit::lines(title, name->font(), name->width(), 1));
    // The description gets layout.descriptionLines lines: one on a tablet, two on a phone.
    description->setText(textfit::lines(appsList(QStringLiteral("discription")).at(k), description->font(),
                                        description->width(), layout.descriptionLines));
    // Only async icons load, from the trimmed icon address of the entry.
    if (auto *async = qobject_cast<AsyncImageView *>(icon))
        async->loadImageFromURL(QUrl(appsList(QStringLiteral("icons")).at(k).trimmed()));
    return cell;
}

QAbstractButton *ListViewController::linkButton(int row) const {
    // Only a row whose cell the table currently holds has a button; otherwise nullptr.
    platform::TableViewCell *cell = ui->surahNameAndVersis_Table->cellForRowAtIndexPath({0, row});
    if (!cell)
        return nullptr;
    return qobject_cast<QAbstractButton *>(childWithTag(cell, platform::viewTag(cell) + kLinkTagOffset));
}

void ListViewController::aMethod(QObject *sender) {
    // The button's tag is entry+101, so this recovers the entry; an untagged sender gives -101 and
    // is refused below.
    const int k = platform::viewTag(sender) - 101;
    const QStringList links = appsList(QStringLiteral("link"));
    const int count =
        XmlParser_applist::entryCount(DataManagerHey::DataManagerSharedInstance()->dictionary_appslist);
    // The list may have changed since the cell was set up, so the index is checked against the
    // list held now.
    if (k < 0 || k >= count) {
        platform::log(QStringLiteral("Application link %1 is not in the list").arg(k));
        return;
    }
    const QString text = links.at(k);
    platform::log(QStringLiteral("%1").arg(platform::logValue(text)));
    // In strict mode malformed text makes an invalid URL, which isOpenableLink refuses.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isOpenableLink(url)) {
        platform::log(QStringLiteral("Application link not opened: %1 is not a web address")
                          .arg(platform::logValue(text)));
        return;
    }
    platform::Application::sharedApplication()->openURL(url);
}

void ListViewController::backFromList() {
    // The about fetch and the list request are both stopped before leaving, the list request only
    // when this screen is the client's delegate.
    if (m_fetch)
        m_fetch->cancel();
    WebManager_applist *client = WebManager_applist::WebManagerSharedInstance();
    if (client->delegate == this)
        client->cancel();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ListViewController::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    // Resize events can arrive before loadView has made ui.
    if (ui)
        layOut();
}

// The about text as tall as it is, over at most half the room below the bar: a longer one
// scrolls there, and the list takes the rest.
void ListViewController::layOut() {
    const int w = width(), h = height();
    const int bar = layOutTopBar(ui->topBar, ui->titleLabel, w);
    const int content = qMax(0, h - bar);
    platform::ReadOnlyTextView *box = ui->appinfo;
    // The box's border and margins outside its contents, added back to the measured text height.
    const QSize frame = box->size() - box->contentsRect().size();
    // A clone is measured, so the shown document's own text width stays as it was.
    std::unique_ptr<QTextDocument> measure(box->document()->clone());
    measure->setTextWidth(qMax(0, w - frame.width()));
    const int whole = qCeil(measure->size().height()) + frame.height();
    // With 900 pixels below the bar and text 600 tall, the text box gets 450 and scrolls; the
    // table gets the other 450.
    const int info = qMin(whole, content / 2);
    ui->contentView->setGeometry(0, bar, w, content);
    ui->tableBackground->setGeometry(0, 0, w, qMax(0, h - bar));
    ui->appinfo->setGeometry(0, 0, w, info);
    platform::TableView *table = ui->surahNameAndVersis_Table;
    const int oldWidth = table->width();
    table->setGeometry(0, info, w, qMax(0, h - bar - info));
    // Cells are laid out for the table width, so only a width change rebuilds them; a height
    // change alone does not.
    if (isViewLoaded() && table->width() != oldWidth)
        table->reloadData();
}

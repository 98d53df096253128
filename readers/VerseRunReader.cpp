#include "readers/VerseRunReader.h"

#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/FontRegistry.h"
#include "platform/Gestures.h"
#include "platform/Image.h"
#include "platform/JustifiedTextView.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/ShapingFont.h"
#include "platform/Slider.h"
#include "platform/TableView.h"
#include "platform/ViewStyle.h"
#include "reader/ReaderLook.h"
#include "reader/ReciterTable.h"
#include "reader/VerseText.h"
#include "readers/ChunkTextView.h"
#include "readers/NamedBookmarks.h"
#include "readers/VerseRecitation.h"
#include "reading/ChunkSession.h"
#include "store/DataManagerHey.h"
#include "store/PageFontSource.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

using platform::Preferences;

namespace {

constexpr double kBarSeconds = 0.4;
constexpr double kFadeSeconds = 0.5;
constexpr double kPanelSeconds = 0.5;
constexpr int kDeferMs = 100;

const QString kSurahNames[] = {
    QStringLiteral("الفاتحة"),  QStringLiteral("البقرة"),   QStringLiteral("آل عمران"),
    QStringLiteral("النساء"),   QStringLiteral("المائدة"),  QStringLiteral("الأنعام"),
    QStringLiteral("الأعراف"),  QStringLiteral("الأنفال"),  QStringLiteral("التوبة"),
    QStringLiteral("يونس"),     QStringLiteral("هود"),      QStringLiteral("يوسف"),
    QStringLiteral("الرعد"),    QStringLiteral("إبراهيم"),  QStringLiteral("الحجر"),
    QStringLiteral("النحل"),    QStringLiteral("الإسراء"),  QStringLiteral("الكهف"),
    QStringLiteral("مريم"),     QStringLiteral("طه"),       QStringLiteral("الأنبياء"),
    QStringLiteral("الحج"),     QStringLiteral("المؤمنون"), QStringLiteral("النور"),
    QStringLiteral("الفرقان"),  QStringLiteral("الشعراء"),  QStringLiteral("النمل"),
    QStringLiteral("القصص"),    QStringLiteral("العنكبوت"), QStringLiteral("الروم"),
    QStringLiteral("لقمان"),    QStringLiteral("السجدة"),   QStringLiteral("الأحزاب"),
    QStringLiteral("سبأ"),      QStringLiteral("فاطر"),     QStringLiteral("يس"),
    QStringLiteral("الصافات"),  QStringLiteral("ص"),        QStringLiteral("الزمر"),
    QStringLiteral("غافر"),     QStringLiteral("فصلت"),     QStringLiteral("الشورى"),
    QStringLiteral("الزخرف"),   QStringLiteral("الدخان"),   QStringLiteral("الجاثية"),
    QStringLiteral("الأحقاف"),  QStringLiteral("محمد"),     QStringLiteral("الفتح"),
    QStringLiteral("الحجرات"),  QStringLiteral("ق"),        QStringLiteral("الذاريات"),
    QStringLiteral("الطور"),    QStringLiteral("النجم"),    QStringLiteral("القمر"),
    QStringLiteral("الرحمن"),   QStringLiteral("الواقعة"),  QStringLiteral("الحديد"),
    QStringLiteral("المجادلة"), QStringLiteral("الحشر"),    QStringLiteral("الممتحنة"),
    QStringLiteral("الصف"),     QStringLiteral("الجمعة"),   QStringLiteral("المنافقون"),
    QStringLiteral("التغابن"),  QStringLiteral("الطلاق"),   QStringLiteral("التحريم"),
    QStringLiteral("الملك"),    QStringLiteral("القلم"),    QStringLiteral("الحاقة"),
    QStringLiteral("المعارج"),  QStringLiteral("نوح"),      QStringLiteral("الجن"),
    QStringLiteral("المزمل"),   QStringLiteral("المدثر"),   QStringLiteral("القيامة"),
    QStringLiteral("الإنسان"),  QStringLiteral("المرسلات"), QStringLiteral("النبأ"),
    QStringLiteral("النازعات"), QStringLiteral("عبس"),      QStringLiteral("التكوير"),
    QStringLiteral("الإنفطار"), QStringLiteral("المطففين"), QStringLiteral("الإنشقاق"),
    QStringLiteral("البروج"),   QStringLiteral("الطارق"),   QStringLiteral("الأعلى"),
    QStringLiteral("الغاشية"),  QStringLiteral("الفجر"),    QStringLiteral("البلد"),
    QStringLiteral("الشمس"),    QStringLiteral("الليل"),    QStringLiteral("الضحى"),
    QStringLiteral("الشرح"),    QStringLiteral("التين"),    QStringLiteral("العلق"),
    QStringLiteral("القدر"),    QStringLiteral("البينة"),   QStringLiteral("الزلزلة"),
    QStringLiteral("العاديات"), QStringLiteral("القارعة"),  QStringLiteral("التكاثر"),
    QStringLiteral("العصر"),    QStringLiteral("الهمزة"),   QStringLiteral("الفيل"),
    QStringLiteral("قريش"),     QStringLiteral("الماعون"),  QStringLiteral("الكوثر"),
    QStringLiteral("الكافرون"), QStringLiteral("النصر"),    QStringLiteral("المسد"),
    QStringLiteral("الإخلاص"),  QStringLiteral("الفلق"),    QStringLiteral("الناس"),
};

DataManagerHey *dataManager() {
    return DataManagerHey::DataManagerSharedInstance();
}

} // namespace

VerseRunReader::VerseRunReader(QWidget *parent)
    : platform::ViewController(parent), m_recitation(new Recitation(this)) {
    connect(m_recitation, &Recitation::readyToPlay, this,
            [this] { playerStatusChanged(platform::AudioPlayer::Status::ReadyToPlay, QString()); });
    connect(m_recitation, &Recitation::failed, this, [this](int, int, const QString &error) {
        playerStatusChanged(platform::AudioPlayer::Status::Failed, error);
    });
    connect(m_recitation, &Recitation::needsNext, this, &VerseRunReader::itemDidFinishPlaying);
}

VerseRunReader::~VerseRunReader() {
    m_closed = true;
    stopPlayer();
}

QWidget *VerseRunReader::optionPanel(int tag) const {
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (platform::viewTag(child) == tag)
            return child;
    return nullptr;
}

void VerseRunReader::bindOutlets(const Outlets &o) {
    TextView = o.TextView;
    readQuranBg_Img = o.readQuranBg_Img;
    surahName_Label = o.surahName_Label;
    totalAyat_label = o.totalAyat_label;
    AyahDisplay_outlet = o.AyahDisplay_outlet;
    topView_outlet = o.topView_outlet;
    bottomView_outlet = o.bottomView_outlet;
    menuView = o.menuView;
    openMenuButton_outlet = o.openMenuButton_outlet;
    menuButton = o.menuButton;
    myPageSlider = o.myPageSlider;
    sizeSlider = o.sizeSlider;
    brightnessSlider = o.brightnessSlider;
    myTableOfContent = o.myTableOfContent;
    tableOfContentView = o.tableOfContentView;
    singleAyahImage = o.singleAyahImage;
    continueAyah_image = o.continueAyah_image;
    morningImage = o.morningImage;
    nightImage = o.nightImage;
    bookMark_NameView = o.bookMark_NameView;
    markedName_textField = o.markedName_textField;

    // The bundle's fonts stay registered for good: once per process.
    static const bool bundledFonts = (versetext::registerBundledFonts(), true);
    Q_UNUSED(bundledFonts);

    // Names from preferences and the store are shown as they are, never as markup.
    for (QLabel *label : {surahName_Label, totalAyat_label, AyahDisplay_outlet})
        label->setTextFormat(Qt::PlainText);

    // The menu's items keep their places while the others fade in and out.
    for (QWidget *item : menuView->findChildren<QAbstractButton *>()) {
        QSizePolicy policy = item->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        item->setSizePolicy(policy);
    }
    // A choice's tick lies over its button and leaves the taps to it.
    for (QLabel *tick : {morningImage, nightImage, singleAyahImage, continueAyah_image})
        tick->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The list of contents inside its panel's rounded edge.
    if (QLayout *contents = tableOfContentView->layout()) {
        QMargins margins = contents->contentsMargins();
        margins.setTop(platform::look::kCornerRadius / 2);
        contents->setContentsMargins(margins);
    }

    // The controls the interface file places, wired to their actions.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        const QString action = button->property("action").toString();
        if (action.isEmpty())
            continue;
        connect(button, &QAbstractButton::clicked, this, [this, button, action] {
            if (action == QLatin1String("backFromRead"))
                backFromRead();
            else if (action == QLatin1String("bookMark_btn"))
                bookMark_btn(button);
            else if (action == QLatin1String("bookMarkDecision_Button"))
                bookMarkDecision_Button(button);
            else if (action == QLatin1String("audioSettingButton"))
                audioSettingButton(button);
            else if (action == QLatin1String("openMenu"))
                openMenu(button);
            else if (action == QLatin1String("openTopAndBottom_menu"))
                openTopAndBottom_menu(button);
            else if (action == QLatin1String("menuButtons"))
                menuButtons(button);
            else if (action == QLatin1String("setThemeAction"))
                setThemeAction(button);
            else
                QMetaObject::invokeMethod(this, action.toLatin1().constData());
        });
    }
    connect(TextView, &ChunkTextView::keyTapped, this, [this](int key) {
        // The recited verse carries no link. A tap on a link also reaches the main view's
        // recogniser, which shows or hides the bars.
        if (key != SelectedIndex)
            textView_shouldInteractWithURL_inRange(key);
    });
    connect(sizeSlider, &platform::Slider::userChangedValue, this, [this] { sizeSliderAction(sizeSlider); });
    connect(brightnessSlider, &platform::Slider::userChangedValue, this,
            [this] { brightnessSliderAction(brightnessSlider); });
    connect(markedName_textField, &QLineEdit::returnPressed, this,
            [this] { textFieldShouldReturn(markedName_textField); });
}

// ---------------------------------------------------------------------------------------------
// Set-up

void VerseRunReader::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // The opened surah that is read in one chunk counts at once.
    if (countsOneChunkSurahAtOpen() && dataManager()->chunkCount(surahtapped) == 1)
        setuserdefaults(surahtapped);
    m_counter.endSetUp();

    const bool single = Preferences::standard().string(QStringLiteral("audioSett")) == QLatin1String("0");
    singleAyahImage->setVisible(single);
    continueAyah_image->setVisible(!single);

    openMenuButton_outlet->hide();
    hideEmptyMenu();
    tap = new platform::TapRecognizer(this);
    connect(tap, &platform::TapRecognizer::tapped, this, &VerseRunReader::open);
    // On the text, which fills the view: a tap on a bar's or a panel's control is that control's.
    tap->addToView(TextView);
    Setup_Controls();
}

void VerseRunReader::Setup_Controls() {
    swipeValue = firstChunk();
    size = platform::Device::pick(20, 45);
    for (QWidget *view : {static_cast<QWidget *>(TextView), static_cast<QWidget *>(openMenuButton_outlet)}) {
        auto *left = new platform::SwipeRecognizer(platform::SwipeRecognizer::Direction::Left, this);
        connect(left, &platform::SwipeRecognizer::swiped, this, [this] { Swipe_Left(); });
        left->addToView(view);
        swipe = new platform::SwipeRecognizer(platform::SwipeRecognizer::Direction::Right, this);
        connect(swipe, &platform::SwipeRecognizer::swiped, this, [this] { Swipe_Right(); });
        swipe->addToView(view);
    }
    loadSurahNames();
    ayahToShow = fetchFirstChunk();
    layoutScreen();
    Load_Ayat_Data();
    Calculate_Lables_Heights();
    sizeSlider->setValue(size);
    if (brightnessSlider->value() < brightnessSlider->minimumValue())
        brightnessSlider->setValue(1);
}

void VerseRunReader::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (FinalAttrString)
        TextView->setTextLayout(FinalAttrString);
}

void VerseRunReader::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::NavigationController *stack = navigationController();
    if (stack && stack->viewControllers().contains(this))
        return;
    // Leaving the stack closes the reader: nothing of it runs after this.
    m_closed = true;
    stopPlayer();
    hideBusy();
}

void VerseRunReader::loadSurahNames() {
    surahNamesInfo.clear();
    for (const QString &name : kSurahNames)
        surahNamesInfo << QStringLiteral("سورة ") + name;
}

void VerseRunReader::Calculate_Lables_Heights() {
    QFont title(QStringLiteral("noorehira"));
    title.setPointSize(size);
    surahName_Label->setFont(title);
    setSurahTitles(surahtapped);
    // The top bar grows with the title (a tablet's is more than twice a phone's). The title's font
    // ships with the application, so its height at a size is found once: each page font registered
    // since would otherwise have it looked up again.
    static QHash<int, int> titleHeights;
    auto known = titleHeights.constFind(size);
    if (known == titleHeights.constEnd())
        known = titleHeights.insert(size, QFontMetrics(title).height());
    // A little room over and under the title's line.
    const int titleHeight = *known + 4;
    const int countHeight = totalAyat_label->sizeHint().height();
    surahName_Label->setFixedHeight(titleHeight);
    totalAyat_label->setFixedHeight(countHeight);
    // The bar's layout places the titles in the middle of the width, under the room its
    // interface file keeps over them; the bar is as tall as they need with that room.
    QMargins room;
    if (auto *titles = topView_outlet->findChild<QLayout *>(QStringLiteral("barTitlesLayout")))
        room = titles->contentsMargins();
    topView_outlet->resize(
        width(), qMax(readerlook::kBarLeastHeight, room.top() + titleHeight + countHeight + room.bottom()));
    layoutScreen();
}

void VerseRunReader::setSurahTitles(int surah) {
    totalAyat_label->setText(QString::number(dataManager()->getTotalAyatOfSurah(surah)));
    if (surah >= 1 && surah <= surahNamesInfo.size())
        surahName_Label->setText(surahNamesInfo.at(surah - 1));
}

// ---------------------------------------------------------------------------------------------
// Chunk text

// The surah reader asks for a missing page font one file at a time; the juz and hizb readers
// only let a file of no use go, and draw a stand-in.
reading::ChunkSession *VerseRunReader::session() {
    if (!m_session) {
        auto *fonts = new PageFontSource(requestsMissingFonts() ? PageFontSource::Fetching::Single
                                                                : PageFontSource::Fetching::Never,
                                         this);
        m_session = new reading::ChunkSession(fonts, this);
        connect(m_session, &reading::ChunkSession::ready, this, &VerseRunReader::showChunk);
        connect(m_session, &reading::ChunkSession::fontArrived, this, [this] {
            if (!m_closed)
                Load_Ayat_Data();
        });
    }
    return m_session;
}

PageFontSource *VerseRunReader::fontSource() {
    return session()->fonts();
}

const QList<int> &VerseRunReader::fontRequests() {
    return fontSource()->requests();
}

std::shared_ptr<const reading::ChunkSnapshot> VerseRunReader::chunkSnapshot() const {
    return m_session ? m_session->snapshot() : nullptr;
}

void VerseRunReader::Load_Ayat_Data() {
    if (!TextView)
        return;
    QFont standIn(font());
    standIn.setPointSize(size);
    session()->show({surahtapped, swipeValue, ayahToShow}, size, TextView->textWidth(), standIn);
}

// The chunk the session made, drawn: other verses than those shown before are read from their
// first line.
void VerseRunReader::showChunk(std::shared_ptr<const reading::ChunkSnapshot> chunk, bool fromTheTop) {
    if (chunk->text != FinalAttrString) {
        retireLayout(std::move(FinalAttrString));
        FinalAttrString = chunk->text;
    }
    m_basmala = chunk->basmala;
    applyTheme();
    TextView->setLeadLine(m_basmala);
    TextView->setTextLayout(FinalAttrString);
    if (fromTheTop)
        TextView->scrollToTop();
    emit chunkRendered();
}

namespace {

const QEvent::Type kRetiredLayoutsEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

void VerseRunReader::retireLayout(std::shared_ptr<const platform::JustifiedTextLayout> layout) {
    if (!layout)
        return;
    // The chunk shown before is freed once the new one is drawn, not on the way to drawing it: a
    // low-priority event is delivered after the paint that the new chunk asked for.
    const bool posted = !m_retiredLayouts.empty();
    m_retiredLayouts.push_back(std::move(layout));
    if (!posted)
        QCoreApplication::postEvent(this, new QEvent(kRetiredLayoutsEvent), Qt::LowEventPriority);
}

void VerseRunReader::customEvent(QEvent *event) {
    if (event->type() == kRetiredLayoutsEvent)
        m_retiredLayouts.clear();
    else
        platform::ViewController::customEvent(event);
}

bool VerseRunReader::opensSurah() const {
    const auto chunk = chunkSnapshot();
    return chunk && chunk->opensSurah;
}

// A chunk that opens a surah starts with its basmala line (see TextComposer::composeChunk).
std::shared_ptr<const platform::JustifiedTextLayout> VerseRunReader::basmalaLineOfChunk(int width) const {
    const auto chunk = chunkSnapshot();
    return chunk && chunk->width == width ? chunk->basmala : nullptr;
}

void VerseRunReader::applyTheme() {
    const bool day = dataManager()->morning != 0;
    const QColor ink = day ? Qt::black : Qt::white;
    if (TextView) {
        // Given to the view as it draws: the chunk's layout is not touched.
        platform::JustifiedTextView *text = TextView->textView();
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ink);
        text->setPalette(palette);
        text->setInk(ink);
        text->setMarkedKey(SelectedIndex, Qt::red);
        text->update();
    }
    platform::Image::setViewImage(readQuranBg_Img,
                                  day ? QStringLiteral("bgRead.png") : QStringLiteral("bgRead-night.png"));
    styleControls(day);
    morningImage->setVisible(day);
    nightImage->setVisible(!day);
}

void VerseRunReader::styleControls(bool day) {
    using readerlook::ButtonKind;
    // Every chunk rendered comes here: the controls are styled again only when the look changes.
    if (!topView_outlet || m_styledLook == int(day))
        return;
    m_styledLook = int(day);
    const readerlook::Scheme scheme = readerlook::scheme(day);
    // The bars: Back quiet at the leading edge, the other actions outlined.
    for (QWidget *bar : {topView_outlet, bottomView_outlet}) {
        QList<std::pair<QAbstractButton *, ButtonKind>> buttons;
        for (QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
            const bool back = button->property("action").toString() == QLatin1String("backFromRead");
            buttons.append({button, back ? ButtonKind::Text : ButtonKind::Outlined});
        }
        readerlook::styleBar(bar, buttons, scheme);
    }
    // A hidden panel, and the menu, are styled when next shown: a style sheet set on it is applied
    // to each of its controls, which is most of the cost of opening a reader whose panels stay
    // closed.
    QList<QWidget *> panels{menuView, tableOfContentView, bookMark_NameView};
    for (int n : {201, 202, 203})
        panels << optionPanel(n);
    for (QWidget *panel : panels) {
        if (!panel)
            continue;
        if (panel->isHidden()) {
            if (!m_unstyledPanels.contains(panel))
                panel->installEventFilter(this);
            m_unstyledPanels.insert(panel);
        } else {
            stylePanel(panel);
        }
    }
    myTableOfContent->setBackgroundColor(platform::look::palette(scheme).surface);
    styleChoices();
}

void VerseRunReader::stylePanel(QWidget *panel) {
    using readerlook::ButtonKind;
    using readerlook::Ground;
    m_unstyledPanels.remove(panel);
    const readerlook::Scheme scheme = readerlook::scheme(dataManager()->morning != 0);
    if (panel == menuView) {
        // The menu's items float over the text on their own.
        for (QAbstractButton *item : menuView->findChildren<QAbstractButton *>())
            readerlook::styleButton(item, ButtonKind::Filled, Ground::Surface, scheme);
        return;
    }
    readerlook::stylePanel(panel, scheme);
    for (platform::Slider *slider : panel->findChildren<platform::Slider *>())
        platform::look::styleSlider(slider, scheme);
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
        // Save and Close are the panels' main actions; Cancel is the way out.
        const bool main = platform::viewTag(button) == 1 || panel == tableOfContentView;
        readerlook::styleButton(button, main ? ButtonKind::Filled : ButtonKind::Outlined, Ground::Surface,
                                scheme);
    }
    // The choices' own look is set over the panel's.
    if (panel == optionPanel(201) || panel == optionPanel(203))
        styleChoices();
}

void VerseRunReader::styleChoices() {
    if (!topView_outlet)
        return;
    const readerlook::Scheme scheme = readerlook::scheme(dataManager()->morning != 0);
    // Each choice shows which one holds: the day (tag 1) or night button, one verse or on (tag 1).
    const bool day = dataManager()->morning != 0;
    const bool continuous = isContinuous();
    for (int n : {201, 203}) {
        QWidget *panel = optionPanel(n);
        // A panel not yet styled has its choices styled with it when it shows.
        if (!panel || m_unstyledPanels.contains(panel))
            continue;
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
            const bool tagged = platform::viewTag(button) == 1;
            readerlook::styleSegment(button, tagged == (n == 201 ? day : continuous), scheme);
        }
    }
}

void VerseRunReader::deferLoad() {
    m_loadPending = true;
    platform::performAfter(this, kDeferMs, [this] {
        m_loadPending = false;
        if (!m_closed)
            loadFutureData();
        emit deferredLoadRan();
    });
}

void VerseRunReader::showBusy() {
    platform::ProgressOverlay::show(TextView, true);
}

void VerseRunReader::hideBusy() {
    if (TextView)
        platform::ProgressOverlay::hide(TextView, true);
}

void VerseRunReader::stopPendingRecitation() {
    if (!m_recitation->isLoading())
        return;
    platform::log(
        QStringLiteral("The recitation of verse %1 is not played: the reader moved on").arg(currentVerse));
    stopPlayer();
    SelectedIndex = -1;
    // The verse's loading cover; a move's own cover stays until its chunk is shown.
    if (!platform::ProgressOverlay::blocksInput(TextView))
        hideBusy();
}

void VerseRunReader::keepRecitedVerseShown() {
    if (!TextView || SelectedIndex < 0)
        return;
    QRect verse;
    for (const QRect &line : TextView->rectsForKey(SelectedIndex))
        verse |= line;
    TextView->ensureShown(verse);
}

// ---------------------------------------------------------------------------------------------
// Recitation

bool VerseRunReader::isContinuous() const {
    return !continueAyah_image->isHidden();
}

void VerseRunReader::stopPlayer() {
    m_recitation->stop();
}

bool VerseRunReader::textView_shouldInteractWithURL_inRange(int index) {
    if (m_closed || index < 0 || index >= ayahToShow.size())
        return true;
    // With nowhere to play, nothing starts and no verse stays marked as recited.
    if (!m_recitation->outputAvailable()) {
        stopPlayer();
        if (SelectedIndex != -1)
            clearRecitedMark();
        return true;
    }
    m_recitation->pause();
    Preferences::standard().setString(QStringLiteral("audioSett"),
                                      isContinuous() ? QStringLiteral("1") : QStringLiteral("0"));
    SelectedIndex = index;
    QList<int> numbers;
    for (const Ayah &ayah : ayahToShow)
        numbers << ayah.number();
    const Ayah &tapped = ayahToShow.at(index);
    platform::log(ayahToShow.first().iD());
    currentVerse = tapped.number();
    const int surah = tapped.ayahSurahNumber() > 0 ? tapped.ayahSurahNumber() : surahtapped;
    const verserecitation::RecitedVerse verse = verserecitation::verseAt(numbers, surah, index);
    if (!verse.isValid()) {
        platform::log(QStringLiteral("No recitation for verse %1 of surah %2").arg(currentVerse).arg(surah));
        SelectedIndex = -1;
        return true;
    }
    const QUrl url = ReciterTable::VerseAudioURL(0, verse.surah, verse.verse);

    // Continuous play goes on after this verse only if it was chosen when the verse started.
    m_recitation->setContinuous(isContinuous());
    m_recitation->start(verse.surah, verse.verse, url);
    // Shows that the verse loads; the text, the bars and back stay usable meanwhile.
    platform::ProgressOverlay::show(TextView, true, platform::ProgressOverlay::Input::PassedThrough);
    emit recitationStarted(url);
    Load_Ayat_Data();
    keepRecitedVerseShown();
    return true;
}

int VerseRunReader::firstChunk() const {
    return qMax(0, swipeValue1122);
}

QList<Ayah> VerseRunReader::fetchFirstChunk() {
    return dataManager()->fetchSpecificAyahs_withChunk(surahtapped, swipeValue);
}

int VerseRunReader::gettotalcount_surahtapped(int, int) {
    int earlier = 0;
    const QMap<QString, int> chunks = dataManager()->chunkVerseCounts(surahtapped);
    for (auto it = chunks.constBegin(); it != chunks.constEnd(); ++it) {
        if (Preferences::leadingInteger(it.key()) < swipeValue) {
            platform::trace(it.key());
            earlier += it.value();
        }
    }
    return earlier;
}

void VerseRunReader::playerStatusChanged(platform::AudioPlayer::Status status, const QString &error) {
    if (m_closed)
        return;
    switch (status) {
    case platform::AudioPlayer::Status::ReadyToPlay:
        hideBusy();
        break;
    case platform::AudioPlayer::Status::Failed:
        // Nothing will play: the verse is no longer marked and the text is free again.
        platform::log(
            QStringLiteral("The recitation of verse %1 did not play: %2").arg(currentVerse).arg(error));
        hideBusy();
        clearRecitedMark();
        break;
    case platform::AudioPlayer::Status::Unknown:
        break;
    }
}

void VerseRunReader::clearRecitedMark() {
    SelectedIndex = -1;
    Load_Ayat_Data();
}

void VerseRunReader::itemDidFinishPlaying() {}

void VerseRunReader::audioSettingButton(QAbstractButton *sender) {
    const bool continuous = platform::viewTag(sender) == 1;
    continueAyah_image->setVisible(continuous);
    singleAyahImage->setVisible(!continuous);
    styleChoices();
    Preferences::standard().setString(QStringLiteral("audioSett"),
                                      continuous ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// Bars, menus and display settings

bool VerseRunReader::barsShown() const {
    return m_barsShown;
}

void VerseRunReader::placeBars(bool shown) {
    const int h = height();
    topView_outlet->move(0, shown ? 0 : -topView_outlet->height());
    bottomView_outlet->move(0, shown ? h - bottomView_outlet->height() : h + bottomView_outlet->height());
}

void VerseRunReader::moveBars(bool in, std::function<void()> done) {
    const int h = height();
    if (in) {
        m_barsShown = true;
        topView_outlet->show();
        bottomView_outlet->show();
        topView_outlet->raise();
        bottomView_outlet->raise();
    }
    m_barsMoving = true;
    auto remaining = std::make_shared<int>(2);
    if (in)
        updateInsets();
    auto finished = [this, in, remaining, done](QWidget *bar) {
        if (!in)
            bar->hide();
        if (--*remaining == 0) {
            m_barsMoving = false;
            if (!in) {
                m_barsShown = false;
                updateInsets();
            }
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
            if (done)
                done();
        }
    };
    const QRect top = topView_outlet->geometry();
    const QRect bottom = bottomView_outlet->geometry();
    platform::Animation::animateFrame(topView_outlet,
                                      QRect(QPoint(top.x(), in ? 0 : -top.height()), top.size()), kBarSeconds,
                                      [this, finished] { finished(topView_outlet); });
    platform::Animation::animateFrame(
        bottomView_outlet,
        QRect(QPoint(bottom.x(), in ? h - bottom.height() : h + bottom.height()), bottom.size()), kBarSeconds,
        [this, finished] { finished(bottomView_outlet); });
}

void VerseRunReader::open(platform::TapRecognizer *) {
    if (m_barsMoving)
        return;
    tap->setEnabled(true);
    moveBars(!barsShown(), [this] { tap->setEnabled(true); });
}

void VerseRunReader::openTopAndBottom_menu(QAbstractButton *sender) {
    if (m_barsMoving)
        return;
    if (sender)
        sender->setEnabled(false);
    QPointer<QAbstractButton> button(sender);
    moveBars(!barsShown(), [button] {
        if (button)
            button->setEnabled(true);
    });
}

void VerseRunReader::openMenu(QAbstractButton *sender) {
    if (!sender)
        return;
    const int tag = platform::viewTag(sender);
    if (tag == 0) {
        platform::setViewTag(sender, 11);
        menuView->show();
        menuView->raise();
        updateInsets();
        const QList<QAbstractButton *> items = menuView->findChildren<QAbstractButton *>();
        for (QAbstractButton *item : items) {
            const int k = platform::viewTag(item);
            if (k >= 1 && k <= 3)
                // A fade still waiting when the menu is closed again is dropped, and the other way
                // round, so that a quick close and reopen leaves every item as the menu is.
                platform::performAfter(item, 100 * k, [this, item, sender] {
                    if (platform::viewTag(sender) == 11)
                        setAlpha1(item);
                });
        }
        openBarsMenu();
    } else if (tag == 11) {
        platform::setViewTag(sender, 0);
        for (int n : {203, 202, 201}) {
            if (QWidget *panel = optionPanel(n))
                panel->hide();
            updateInsets();
            for (QAbstractButton *item : menuView->findChildren<QAbstractButton *>())
                if (platform::viewTag(item) == n - 200)
                    platform::performAfter(item, 100 * (204 - n), [this, item, sender] {
                        if (platform::viewTag(sender) == 0)
                            setAlpha0(item);
                    });
        }
        closeBarsMenu();
    }
}

void VerseRunReader::openBarsMenu() {
    moveBars(true, {});
}

void VerseRunReader::closeBarsMenu() {
    moveBars(false, {});
}

void VerseRunReader::setAlpha1(QWidget *item) {
    item->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    item->setEnabled(true);
    item->show();
    platform::Animation::animateAlpha(item, 1, kFadeSeconds);
}

void VerseRunReader::setAlpha0(QWidget *item) {
    item->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    item->setEnabled(false);
    platform::Animation::animateAlpha(item, 0, kFadeSeconds, [this, item] {
        if (!item->isEnabled())
            item->hide();
        hideEmptyMenu();
    });
}

// The menu's strip has no look of its own: with no item in it, taps and swipes there are the
// text's.
void VerseRunReader::hideEmptyMenu() {
    for (QAbstractButton *item : menuView->findChildren<QAbstractButton *>())
        if (!item->isHidden())
            return;
    menuView->hide();
    updateInsets();
}

void VerseRunReader::removeBackLayer() {
    for (int n : {203, 202, 201})
        if (QWidget *panel = optionPanel(n))
            panel->hide();
    updateInsets();
}

void VerseRunReader::menuButtons(QAbstractButton *sender) {
    removeBackLayer();
    if (QWidget *panel = optionPanel(200 + platform::viewTag(sender))) {
        panel->show();
        panel->raise();
    }
    updateInsets();
}

void VerseRunReader::setThemeAction(QAbstractButton *sender) {
    dataManager()->morning = platform::viewTag(sender);
    applyTheme();
}

void VerseRunReader::sizeSliderAction(platform::Slider *sender) {
    // Never below 1 point, whatever range the slider is given.
    size = qMax(1, int(sender->value()));
    loadFutureData();
}

void VerseRunReader::brightnessSliderAction(platform::Slider *sender) {
    // Never so dark that the text cannot be found again.
    TextView->textView()->setTextOpacity(qBound(0.2, sender->value(), 1.0));
}

void VerseRunReader::backFromRead() {
    if (platform::NavigationController *stack = navigationController())
        stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------------------------------------
// Named bookmarks

void VerseRunReader::bookMark_btn(QAbstractButton *) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    bookMark_NameView->show();
    bookMark_NameView->raise();
    const QSize s = bookMark_NameView->size();
    platform::Animation::animateFrame(
        bookMark_NameView, QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s),
        kBarSeconds, [this] {
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
            markedName_textField->setFocus();
        });
}

void VerseRunReader::bookMarkDecision_Button(QAbstractButton *sender) {
    const int tag = platform::viewTag(sender);
    if (tag != 1 && tag != 2)
        return;
    const int surah = surahtapped;
    const int chunk = swipeValue;
    const QString name = markedName_textField->text();
    bool saved = false;
    if (tag == 1 && !name.isEmpty()) {
        platform::log(QStringLiteral("surahtapped: %1").arg(surah));
        platform::log(QStringLiteral("swipeValue: %1").arg(chunk));
        saved = NamedBookmarks(&Preferences::standard()).append(surah, chunk, name);
        if (!saved) {
            // Nothing was stored (what "marked" holds stays as it is): the panel stays open with
            // the name, so that the user sees it was not kept.
            platform::Alert::show(
                QStringLiteral("Bookmark"),
                QStringLiteral("Bookmark is not saved. The saved verses could not be read."),
                QStringLiteral("Ok"), this);
            return;
        }
    }
    markedName_textField->clearFocus();
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const QSize s = bookMark_NameView->size();
    // Out of sight below the view.
    const QRect away(QPoint((width() - s.width()) / 2, 3 * height() / 2 - s.height() / 2), s);
    if (tag == 2)
        markedName_textField->clear();
    platform::Animation::animateFrame(bookMark_NameView, away, kPanelSeconds, [this, tag, saved] {
        if (tag == 1) {
            if (!saved) {
                platform::Alert::show(QStringLiteral("Bookmark"),
                                      QStringLiteral("Bookmark is not saved. You have not entered any text."),
                                      QStringLiteral("Ok"), this);
            }
            markedName_textField->clear();
        }
        bookMark_NameView->hide();
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

bool VerseRunReader::textFieldShouldReturn(QLineEdit *textField) {
    textField->clearFocus();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Per-day counter

void VerseRunReader::setuserdefaults(int unit) {
    m_counter.setuserdefaults(unit, platform::Clock::now());
}

void VerseRunReader::updateuserdefaults(int unit) {
    m_counter.updateuserdefaults(unit, platform::Clock::now());
}

// ---------------------------------------------------------------------------------------------
// Layout and input

void VerseRunReader::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    if (TextView)
        layoutScreen();
}

void VerseRunReader::layoutScreen() {
    const int w = width();
    const int h = height();
    readQuranBg_Img->setGeometry(rect());
    const int oldWidth = TextView->textWidth();
    TextView->setGeometry(0, 0, w, h);
    // The bars, the menu and the panels come and go: their places are set here, what is inside
    // them by the interface file's layouts.
    topView_outlet->resize(w, topView_outlet->height());
    bottomView_outlet->resize(w, bottomView_outlet->height());
    if (!m_barsMoving)
        placeBars(m_barsShown);
    const int barH = bottomView_outlet->height();
    const int gap = readerlook::kPanelGap;
    // The menu over the bottom bar, the panels over the menu.
    const int menuHeight = platform::look::kTouchTarget;
    menuView->setGeometry(0, h - barH - menuHeight - gap, w, menuHeight);
    for (int n : {201, 202, 203})
        if (QWidget *panel = optionPanel(n))
            panel->setGeometry(gap, menuView->y() - panel->height() - gap, w - 2 * gap, panel->height());
    // The table of contents between the bars.
    const int side = platform::look::kMargin;
    const int listTop = topView_outlet->height() + readerlook::kContentsGap;
    tableOfContentView->setGeometry(side, listTop, w - 2 * side,
                                    h - listTop - barH - readerlook::kContentsGap);
    const QSize s = bookMark_NameView->size();
    if (bookMark_NameView->isHidden())
        bookMark_NameView->move((w - s.width()) / 2, 3 * h / 2 - s.height() / 2);
    else
        bookMark_NameView->move((w - s.width()) / 2, (h - s.height()) / 2);
    if (TextView->textWidth() != oldWidth && FinalAttrString)
        Load_Ayat_Data();
    updateInsets();
}

void VerseRunReader::updateInsets() {
    if (!TextView)
        return;
    const int h = height();
    // Where the bars come to rest, also while they are still sliding in.
    const int top = m_barsShown && !topView_outlet->isHidden() ? topView_outlet->height() : 0;
    int bottom = h;
    if (m_barsShown && !bottomView_outlet->isHidden())
        bottom = h - bottomView_outlet->height();
    if (!menuView->isHidden())
        bottom = qMin(bottom, menuView->y());
    for (int n : {201, 202, 203})
        if (QWidget *panel = optionPanel(n); panel && !panel->isHidden())
            bottom = qMin(bottom, panel->y());
    TextView->setInsets(top, h - bottom);
    if (m_recitation->isUnfinished())
        keepRecitedVerseShown();
}

bool VerseRunReader::eventFilter(QObject *watched, QEvent *event) {
    // Styled before it is first drawn.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        if (auto *panel = static_cast<QWidget *>(watched); m_unstyledPanels.contains(panel))
            stylePanel(panel);
    }
    return platform::ViewController::eventFilter(watched, event);
}

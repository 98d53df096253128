/*
 * Shows a surah's verses one chunk at a time and plays the recitation of a tapped verse.
 * wireOutlets connects the interface file's widgets: buttons by their "action" property, taps on
 * verses, sliders and the bookmark name field. viewDidLoad adds the tap and swipe recognisers and
 * then runs Setup_Controls, which fetches the first chunk and asks the lazily made ChunkSession
 * for its text. The session answers through ready into showChunk, which draws the chunk and frees
 * the one shown before only after the next paint. m_closed is set when the reader leaves its
 * navigation stack or is destroyed, and the deferred load, arriving fonts and player callbacks
 * check it and then do nothing.
 */
#include "readers/VerseRunReader.h"

#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Gestures.h"
#include "platform/JustifiedTextView.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "platform/Slider.h"
#include "platform/ViewStyle.h"
#include "reader/ReciterTable.h"
#include "reader/VerseText.h"
#include "readers/ChunkTextView.h"
#include "readers/VerseRecitation.h"
#include "reading/ChunkSession.h"
#include "store/DataManagerHey.h"
#include "store/PageFontSource.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

using platform::Preferences;

namespace {

// Milliseconds deferLoad waits before it runs loadFutureData.
constexpr int kDeferMs = 100;

// setSurahTitles reads entry surah - 1, so entry n - 1 belongs to surah n; loadSurahNames adds the
// same prefix to each of the 114 entries.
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

// Each call asks for the store's shared instance; nothing is cached here.
DataManagerHey *dataManager() {
    return DataManagerHey::DataManagerSharedInstance();
}

} // namespace

// The recitation and the look are QObjects parented to the reader, which deletes them with itself;
// the bars and the bookmark panel are owned through unique_ptr.
VerseRunReader::VerseRunReader(QWidget *parent)
    : platform::ViewController(parent), m_recitation(new Recitation(this)), m_look(new VerseRunLook(this)),
      m_bars(std::make_unique<VerseRunBars>(this)),
      m_bookmarkPanel(std::make_unique<NamedBookmarkPanel>(this)) {
    // Readiness is turned into the ReadyToPlay status, which takes the verse's loading cover away.
    connect(m_recitation, &Recitation::readyToPlay, this,
            [this] { playerStatusChanged(platform::AudioPlayer::Status::ReadyToPlay, QString()); });
    // The failing surah and verse are dropped; only the error text reaches playerStatusChanged for
    // the log.
    connect(m_recitation, &Recitation::failed, this, [this](int, int, const QString &error) {
        playerStatusChanged(platform::AudioPlayer::Status::Failed, error);
    });
    connect(m_recitation, &Recitation::needsNext, this, &VerseRunReader::itemDidFinishPlaying);
}

// m_closed is set before the player stops, so that any callback checking it does nothing from here
// on.
VerseRunReader::~VerseRunReader() {
    m_closed = true;
    stopPlayer();
}

// The first direct child carrying the tag, or nullptr; the look skips a null panel, so a reader
// without panel 202 still styles panels 201 and 203.
QWidget *VerseRunReader::optionPanel(int tag) const {
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (platform::viewTag(child) == tag)
            return child;
    return nullptr;
}

// Every outlet is dereferenced here, so all of them must already be taken from the interface file.
void VerseRunReader::wireOutlets() {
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
        // The layout's margins are copied, given a top of half the corner radius, and set back;
        // the other three sides keep their values.
        QMargins margins = contents->contentsMargins();
        margins.setTop(platform::look::kCornerRadius / 2);
        contents->setContentsMargins(margins);
    }

    // The controls the interface file places, wired to their actions: by the action's name, with
    // the button where the action takes it.
    using ButtonAction = void (VerseRunReader::*)(QAbstractButton *);
    // Actions that take the tapped button. Any other action name is called by name with no
    // arguments through invokeMethod, which returns false if no such invokable method exists;
    // backFromRead is reached this way.
    static const QHash<QString, ButtonAction> withButton{
        {QStringLiteral("bookMark_btn"), &VerseRunReader::bookMark_btn},
        {QStringLiteral("bookMarkDecision_Button"), &VerseRunReader::bookMarkDecision_Button},
        {QStringLiteral("audioSettingButton"), &VerseRunReader::audioSettingButton},
        {QStringLiteral("openMenu"), &VerseRunReader::openMenu},
        {QStringLiteral("openTopAndBottom_menu"), &VerseRunReader::openTopAndBottom_menu},
        {QStringLiteral("menuButtons"), &VerseRunReader::menuButtons},
        {QStringLiteral("setThemeAction"), &VerseRunReader::setThemeAction},
    };
    // Only buttons present when this runs, and whose "action" property is not empty, get wired.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        const QString action = button->property("action").toString();
        if (action.isEmpty())
            continue;
        // The button and the action's name are captured by value, and the table is looked up at
        // each click.
        connect(button, &QAbstractButton::clicked, this, [this, button, action] {
            if (const ButtonAction act = withButton.value(action))
                (this->*act)(button);
            else
                QMetaObject::invokeMethod(this, action.toLatin1().constData());
        });
    }
    // A key is an index into ayahToShow; textView_shouldInteractWithURL_inRange checks its range.
    connect(TextView, &ChunkTextView::keyTapped, this, [this](int key) {
        // The recited verse carries no link. A tap on a link also reaches the main view's
        // recogniser, which shows or hides the bars.
        if (key != SelectedIndex)
            textView_shouldInteractWithURL_inRange(key);
    });
    // Each slider passes itself as the sender its action reads the value from.
    connect(sizeSlider, &platform::Slider::userChangedValue, this, [this] { sizeSliderAction(sizeSlider); });
    connect(brightnessSlider, &platform::Slider::userChangedValue, this,
            [this] { brightnessSliderAction(brightnessSlider); });
    // Return in the bookmark name field goes to textFieldShouldReturn with the field.
    connect(markedName_textField, &QLineEdit::returnPressed, this,
            [this] { textFieldShouldReturn(markedName_textField); });
}

// ---------------------------------------------------------------------------------------------
// Set-up

void VerseRunReader::viewDidLoad() {
    // The base class runs first; the reader's own set-up follows.
    platform::ViewController::viewDidLoad();
    // The opened surah that is read in one chunk counts at once.
    if (countsOneChunkSurahAtOpen() && dataManager()->chunkCount(surahtapped) == 1)
        setuserdefaults(surahtapped);
    // The counting at open above comes before the counter's set-up ends.
    m_counter.endSetUp();

    // The saved choice "0" shows the single-verse tick; any other value shows the continuous one.
    const bool single = Preferences::standard().string(QStringLiteral("audioSett")) == QLatin1String("0");
    singleAyahImage->setVisible(single);
    continueAyah_image->setVisible(!single);

    // The menu button starts hidden, and hideEmptyMenu then applies to the menu's items.
    openMenuButton_outlet->hide();
    hideEmptyMenu();
    // A tap on the text goes to open, which shows or hides the bars.
    tap = new platform::TapRecognizer(this);
    connect(tap, &platform::TapRecognizer::tapped, this, &VerseRunReader::open);
    // On the text, which fills the view: a tap on a bar's or a panel's control is that control's.
    tap->addToView(TextView);
    Setup_Controls();
}

// Order matters: swipeValue comes before the chunk is fetched, and layoutScreen comes before
// Load_Ayat_Data, which reads the text view's width.
void VerseRunReader::Setup_Controls() {
    swipeValue = firstChunk();
    // The starting text size in points, one of two values chosen by platform::Device.
    size = platform::Device::pick(20, 45);
    // The text and the menu button each get a left and a right swipe; swipe keeps only the last
    // right recogniser made, the menu button's.
    for (QWidget *view : {static_cast<QWidget *>(TextView), static_cast<QWidget *>(openMenuButton_outlet)}) {
        auto *left = new platform::SwipeRecognizer(platform::SwipeRecognizer::Direction::Left, this);
        connect(left, &platform::SwipeRecognizer::swiped, this, [this] { Swipe_Left(); });
        left->addToView(view);
        swipe = new platform::SwipeRecognizer(platform::SwipeRecognizer::Direction::Right, this);
        connect(swipe, &platform::SwipeRecognizer::swiped, this, [this] { Swipe_Right(); });
        swipe->addToView(view);
    }
    loadSurahNames();
    // Verses of the chunk swipeValue names, set a few lines above.
    ayahToShow = fetchFirstChunk();
    layoutScreen();
    Load_Ayat_Data();
    // The title is sized to the text size and the screen laid out again.
    Calculate_Lables_Heights();
    // The size slider shows the starting size.
    sizeSlider->setValue(size);
    // A brightness below the slider's minimum starts at 1.
    if (brightnessSlider->value() < brightnessSlider->minimumValue())
        brightnessSlider->setValue(1);
}

void VerseRunReader::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // A chunk drawn before is set on the text view again as the reader reappears.
    if (FinalAttrString)
        TextView->setTextLayout(FinalAttrString);
}

void VerseRunReader::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // Still on the stack means another screen was pushed above, and the reader stays live beneath
    // it.
    platform::NavigationController *stack = navigationController();
    if (stack && stack->viewControllers().contains(this))
        return;
    // Leaving the stack closes the reader: nothing of it runs after this.
    m_closed = true;
    stopPlayer();
    hideBusy();
}

// Rebuilt from scratch, so a second call leaves 114 titles, not 228.
void VerseRunReader::loadSurahNames() {
    surahNamesInfo.clear();
    for (const QString &name : kSurahNames)
        surahNamesInfo << QStringLiteral("سورة ") + name;
}

void VerseRunReader::setSurahTitles(int surah) {
    // The verse count is set for any surah; the name only for 1 to 114, and an out-of-range surah
    // keeps the previous name.
    totalAyat_label->setText(QString::number(dataManager()->getTotalAyatOfSurah(surah)));
    if (surah >= 1 && surah <= surahNamesInfo.size())
        surahName_Label->setText(surahNamesInfo.at(surah - 1));
}

// ---------------------------------------------------------------------------------------------
// Chunk text

// The surah reader asks for a missing page font one file at a time; the juz and hizb readers
// only let a file of no use go, and draw a stand-in.
reading::ChunkSession *VerseRunReader::session() {
    // Made on first use. The font fetching mode is read from requestsMissingFonts once, here, and
    // a later change does not reach it.
    if (!m_session) {
        auto *fonts = new PageFontSource(requestsMissingFonts() ? PageFontSource::Fetching::Single
                                                                : PageFontSource::Fetching::Never,
                                         this);
        m_session = new reading::ChunkSession(fonts, this);
        // Every chunk the session prepares is drawn by showChunk.
        connect(m_session, &reading::ChunkSession::ready, this, &VerseRunReader::showChunk);
        // A page font that arrives rebuilds the current chunk so its verses can use it, unless the
        // reader has closed.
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

// A reference into the font source's own list, which lives as long as the session.
const QList<int> &VerseRunReader::fontRequests() {
    return fontSource()->requests();
}

// Makes no session: null until the first Load_Ayat_Data.
std::shared_ptr<const reading::ChunkSnapshot> VerseRunReader::chunkSnapshot() const {
    return m_session ? m_session->snapshot() : nullptr;
}

// Nothing is requested before the outlets exist.
void VerseRunReader::Load_Ayat_Data() {
    if (!TextView)
        return;
    // The widget's font at the current size, drawn where a page font is missing.
    QFont standIn(font());
    standIn.setPointSize(size);
    // The request carries the surah, the chunk, its verses, the size and the text width; the
    // result arrives at showChunk through ready.
    session()->show({surahtapped, swipeValue, ayahToShow}, size, TextView->textWidth(), standIn);
}

// The chunk the session made, drawn: other verses than those shown before are read from their
// first line.
void VerseRunReader::showChunk(std::shared_ptr<const reading::ChunkSnapshot> chunk, bool fromTheTop) {
    // Compared by pointer: the same layout given again is neither retired nor set twice.
    if (chunk->text != FinalAttrString) {
        // The old layout is handed over to be freed after the next paint.
        retireLayout(std::move(FinalAttrString));
        FinalAttrString = chunk->text;
    }
    m_basmala = chunk->basmala;
    // The look comes before the layout is set, so the text is drawn in the current ink with the
    // recited verse marked.
    applyTheme();
    // The basmala line is set before the layout it leads.
    TextView->setLeadLine(m_basmala);
    TextView->setTextLayout(FinalAttrString);
    if (fromTheTop)
        TextView->scrollToTop();
    emit chunkRendered();
}

namespace {

// Registered once per process; used only for the retire event.
const QEvent::Type kRetiredLayoutsEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

// A null layout is ignored. An empty list means no event is waiting. Two chunks shown before it
// arrives: the first layout is pushed and the event posted, the second is only pushed, and the one
// event frees both.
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

// Clearing the list drops the reader's hold on each retired layout.
void VerseRunReader::customEvent(QEvent *event) {
    if (event->type() == kRetiredLayoutsEvent)
        m_retiredLayouts.clear();
    else
        platform::ViewController::customEvent(event);
}

// False before the session has made any chunk.
bool VerseRunReader::opensSurah() const {
    const auto chunk = chunkSnapshot();
    return chunk && chunk->opensSurah;
}

// A chunk that opens a surah starts with its basmala line (see TextComposer::composeChunk).
std::shared_ptr<const platform::JustifiedTextLayout> VerseRunReader::basmalaLineOfChunk(int width) const {
    // A basmala laid out for another width is not given back: nullptr then, and also before any
    // chunk.
    const auto chunk = chunkSnapshot();
    return chunk && chunk->width == width ? chunk->basmala : nullptr;
}

// m_loadPending stays true for the wait. Calls are not merged: each one schedules its own run.
void VerseRunReader::deferLoad() {
    m_loadPending = true;
    // The timer is tied to the reader; deferredLoadRan is emitted even when the reader has closed
    // and nothing was loaded.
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

// Checked because viewWillDisappear calls this too.
void VerseRunReader::hideBusy() {
    if (TextView)
        platform::ProgressOverlay::hide(TextView, true);
}

// Only a recitation still loading is stopped; one already playing goes on.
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

// A verse over two lines, at (0,100,300,20) and (0,120,200,20), unites to (0,100,300,40), which is
// scrolled into view; an empty first rect adds nothing to the union.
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
    // Which tick is shown is the recitation choice; audioSettingButton keeps tick and preference
    // together.
    return !continueAyah_image->isHidden();
}

void VerseRunReader::stopPlayer() {
    m_recitation->stop();
}

// Always returns true. A closed reader or an index outside the shown verses does nothing.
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
    // The verse playing now pauses before the newly tapped verse takes its place.
    m_recitation->pause();
    // The choice shown is saved before the verse starts.
    Preferences::standard().setString(QStringLiteral("audioSett"),
                                      isContinuous() ? QStringLiteral("1") : QStringLiteral("0"));
    SelectedIndex = index;
    // Numbers of every verse shown, with the tapped one's index, locate the verse to recite.
    QList<int> numbers;
    for (const Ayah &ayah : ayahToShow)
        numbers << ayah.number();
    const Ayah &tapped = ayahToShow.at(index);
    platform::log(ayahToShow.first().iD());
    currentVerse = tapped.number();
    // A verse that gives no surah of its own, 0 or less, is taken from the surah opened.
    const int surah = tapped.ayahSurahNumber() > 0 ? tapped.ayahSurahNumber() : surahtapped;
    const verserecitation::RecitedVerse verse = verserecitation::verseAt(numbers, surah, index);
    if (!verse.isValid()) {
        platform::log(QStringLiteral("No recitation for verse %1 of surah %2").arg(currentVerse).arg(surah));
        SelectedIndex = -1;
        return true;
    }
    // The verse's audio from the reciter at index 0 of ReciterTable.
    const QUrl url = ReciterTable::VerseAudioURL(0, verse.surah, verse.verse);

    // Continuous play goes on after this verse only if it was chosen when the verse started.
    m_recitation->setContinuous(isContinuous());
    m_recitation->start(verse.surah, verse.verse, url);
    // Shows that the verse loads; the text, the bars and back stay usable meanwhile.
    platform::ProgressOverlay::show(TextView, true, platform::ProgressOverlay::Input::PassedThrough);
    emit recitationStarted(url);
    // Redrawn so the text's look marks the chosen verse.
    Load_Ayat_Data();
    keepRecitedVerseShown();
    return true;
}

// A negative chunk number starts at chunk 0.
int VerseRunReader::firstChunk() const {
    return qMax(0, swipeValue1122);
}

QList<Ayah> VerseRunReader::fetchFirstChunk() {
    return dataManager()->fetchSpecificAyahs_withChunk(surahtapped, swipeValue);
}

// Both arguments are unused. The map's keys are strings, so its order is lexical, and the sum does
// not depend on it. Chunks 1, 2, 3 holding 7, 10 and 8 verses with swipeValue 3: keys 1 and 2
// count, giving 17.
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

// Nothing is done once the reader has closed.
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

// Redrawn so the chunk no longer shows a verse as recited.
void VerseRunReader::clearRecitedMark() {
    SelectedIndex = -1;
    Load_Ayat_Data();
}

void VerseRunReader::itemDidFinishPlaying() {}

// Tag 1 is continuous; the ticks, the choices' look and the saved "1" or "0" change together.
void VerseRunReader::audioSettingButton(QAbstractButton *sender) {
    const bool continuous = platform::viewTag(sender) == 1;
    continueAyah_image->setVisible(continuous);
    singleAyahImage->setVisible(!continuous);
    styleChoices();
    Preferences::standard().setString(QStringLiteral("audioSett"),
                                      continuous ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// Display settings

void VerseRunReader::setThemeAction(QAbstractButton *sender) {
    // The tag becomes the store's look: 0 is night, and the look reads any other value as day.
    dataManager()->morning = platform::viewTag(sender);
    applyTheme();
}

// A slider value of 0.4 becomes int 0 and then 1; loadFutureData then reloads in the new size.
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
    // Does nothing when the reader is not on a navigation stack.
    if (platform::NavigationController *stack = navigationController())
        stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------------------------------------
// Per-day counter

void VerseRunReader::setuserdefaults(int unit) {
    // Each count is stamped with the clock's current time.
    m_counter.setuserdefaults(unit, platform::Clock::now());
}

void VerseRunReader::updateuserdefaults(int unit) {
    m_counter.updateuserdefaults(unit, platform::Clock::now());
}

// ---------------------------------------------------------------------------------------------
// Layout

void VerseRunReader::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    // A resize before the outlets exist is not laid out.
    if (TextView)
        layoutScreen();
}

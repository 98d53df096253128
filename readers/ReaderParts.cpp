/*
 * Shared pieces of the verse-run readers: a reusable table-of-contents row that paints its own
 * hairline, the readers' control ranges, and the bookkeeping behind continuous recitation.
 * trackRecitedVerse records the verse as its recitation starts. followingVerse then finds the
 * verse after it from the store's chunk maps, and indexOfVerse finds that verse in the chunk
 * shown. afterPendingLoad holds the lookup until any deferred chunk load has run, so the lookup
 * sees the chunk that will be on screen.
 */
#include "readers/ReaderParts.h"

#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Look.h"
#include "platform/Slider.h"
#include "platform/ViewStyle.h"
#include "readers/VerseRecitation.h"
#include "readers/VerseRunReader.h"
#include "store/DataManagerHey.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace readerparts {

ContentsCell::ContentsCell() : textLabel(new QLabel(this)) {
    textLabel->setTextFormat(Qt::PlainText);
    // Absolute: a right-to-left name would otherwise take "right" as its start, the left.
    textLabel->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    textLabel->setFont(platform::look::font(platform::look::kBodySize));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(platform::look::kMargin, 0, platform::look::kMargin, 0);
    row->addWidget(textLabel);
    setReuseIdentifier(QStringLiteral("SimpleTableCell"));
    setBackgroundColor(QColor());
}

void ContentsCell::setHairline(const QColor &color) {
    // Repaints only when the colour really changes; an invalid colour turns the hairline off,
    // since paintEvent then returns early.
    if (m_hairline == color)
        return;
    m_hairline = color;
    update();
}

void ContentsCell::paintEvent(QPaintEvent *event) {
    platform::TableViewCell::paintEvent(event);
    if (!m_hairline.isValid())
        return;
    QPainter painter(this);
    // One pixel at the bottom edge, inset by the margin on both sides: with margin m on a row w
    // wide it starts at x = m and is w - 2m long.
    painter.fillRect(QRect(platform::look::kMargin, height() - 1, width() - 2 * platform::look::kMargin, 1),
                     m_hairline);
}

ContentsCell *contentsCell(platform::TableView *tableView, const QString &text) {
    // The cast takes every cell queued under this identifier to be a ContentsCell; only
    // ContentsCell sets it here.
    auto *cell = static_cast<ContentsCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("SimpleTableCell")));
    if (!cell)
        cell = new ContentsCell;
    cell->textLabel->setText(text);
    // In the look's ink: a row made after the look was chosen is not among the ones it coloured.
    const platform::look::Palette &look = platform::look::palette(
        DataManagerHey::DataManagerSharedInstance()->morning != 0 ? platform::look::Scheme::Day
                                                                  : platform::look::Scheme::Night);
    platform::setTextColor(cell->textLabel, look.ink);
    cell->setHairline(look.hairline);
    return cell;
}

void setUpControls(VerseRunReader *reader) {
    reader->sizeSlider->setTracking(false);
    // Text sizes run from 12 to 60, and with tracking off a drag applies only where it is
    // released.
    reader->sizeSlider->setMinimumValue(12);
    reader->sizeSlider->setMaximumValue(60);
    // Brightness runs from 0.2 to full and starts at full.
    reader->brightnessSlider->setMinimumValue(0.2);
    reader->brightnessSlider->setMaximumValue(1);
    reader->brightnessSlider->setValue(1);
    for (QLabel *indicator :
         {reader->singleAyahImage, reader->continueAyah_image, reader->morningImage, reader->nightImage})
        platform::Image::setViewImage(indicator, QStringLiteral("tick.png"));
}

void trackRecitedVerse(VerseRunReader *reader, verserecitation::VersePlace *place) {
    QObject::connect(reader, &VerseRunReader::recitationStarted, reader, [reader, place] {
        // Told as the recitation starts: the verse is the one marked in the chunk shown.
        const int index = reader->SelectedIndex;
        // No marked verse, or an index past the chunk's end, leaves the earlier place as it was.
        if (index < 0 || index >= reader->ayahToShow.size())
            return;
        const Ayah &ayah = reader->ayahToShow.at(index);
        // A verse carrying no surah number above 0 takes the surah being read.
        const int surah = ayah.ayahSurahNumber() > 0 ? ayah.ayahSurahNumber() : reader->surahtapped;
        *place = {surah, ayah.number(), reader->swipeValue};
    });
}

verserecitation::VersePlace followingVerse(const verserecitation::VersePlace &recited) {
    return verserecitation::followingVerse(recited.surah, recited.verse, [](int surah) {
        return DataManagerHey::DataManagerSharedInstance()->getPageDeatils(surah);
    });
}

int indexOfVerse(const VerseRunReader *reader, int verse) {
    // The first verse of the chunk with that number wins; an empty chunk gives -1.
    for (int i = 0; i < reader->ayahToShow.size(); ++i)
        if (reader->ayahToShow.at(i).number() == verse)
            return i;
    return -1;
}

void afterPendingLoad(VerseRunReader *reader, std::function<void()> fn) {
    // fn runs exactly once: the single-shot connection drops itself after firing, and the
    // recursive call then either runs fn or waits again.
    if (!reader->isLoadPending()) {
        fn();
        return;
    }
    // Once it has run; another one may have been asked for meanwhile.
    QObject::connect(
        reader, &VerseRunReader::deferredLoadRan, reader, [reader, fn] { afterPendingLoad(reader, fn); },
        Qt::SingleShotConnection);
}

} // namespace readerparts

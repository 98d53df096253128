// The page reader's surah picker: its rows, the surah of the page kept selected, and a pick
// turned into the reader's jump (see PagePicker.h).

#include "reader/PagePicker.h"

#include "platform/Paths.h"
#include "platform/PickerView.h"
#include "platform/Preferences.h"
#include "reader/PageMenus.h"
#include "reader/PagePanels.h"
#include "reader/ReadControllerTarvel.h"
#include "reader/ReaderLook.h"

platform::PickerView *PagePicker::picker() const {
    PageNavigatePanel *panel = m_reader.m_menus->builtNavigatePanel();
    return panel ? panel->pickerView_outlet : nullptr;
}

void PagePicker::dress(platform::PickerView *picker) {
    picker->setDataSource([this] { return rowCount(); }, [this](int row) { return title(row); });
    QObject::connect(picker, &platform::PickerView::didSelectRow, &m_reader,
                     &ReadControllerTarvel::pickerView_didSelectRow_inComponent);
    picker->reloadAllComponents();
    // The surah picker in the look's ground and ink, so that it does not stay white at night.
    readerlook::styleList(picker, readerlook::scheme(m_reader.isDayLook()));
}

void PagePicker::load() {
    // The bundle's table does not change while the application runs: it is read once.
    static const QList<SurahInfo> surahs =
        readSurahInfoTable(platform::Paths::bundleResource(QStringLiteral("surahInfo.txt")));
    m_reader.pickerArray = surahs;
    if (platform::PickerView *shown = picker())
        shown->reloadAllComponents();
}

int PagePicker::rowCount() const {
    return int(m_reader.pickerArray.size());
}

QString PagePicker::title(int row) const {
    const QList<SurahInfo> &surahs = m_reader.pickerArray;
    return row >= 0 && row < surahs.size() ? surahs[row].name : QString();
}

// The picker shows the surah of the page shown: the row picked last while its surah is on the
// page, else the surah the title names (the page's last verse's).
void PagePicker::selectSurahOfPage() {
    // A picker not built yet is set when it is.
    platform::PickerView *shown = picker();
    if (!shown)
        return;
    const QList<SurahInfo> &surahs = m_reader.pickerArray;
    const PageVerses &verses = m_reader.pageVerses();
    if (verses.isEmpty() || surahs.isEmpty())
        return;
    auto onPage = [&verses](int surah) {
        for (const PageVerse &verse : verses)
            if (verse.suraNumber == surah)
                return true;
        return false;
    };
    int row = shown->selectedRowInComponent(0);
    if (row < 0 || row >= surahs.size() || !onPage(ReadControllerTarvel::integerOf(surahs[row].number))) {
        const int surah = verses.last().suraNumber;
        row = -1;
        for (int i = 0; i < surahs.size() && row < 0; ++i)
            if (ReadControllerTarvel::integerOf(surahs[i].number) == surah)
                row = i;
        if (row < 0)
            return;
    }
    shown->selectRow(row, 0, false);
}

void PagePicker::pick(int row) {
    ReadControllerTarvel &r = m_reader;
    if (r.m_closed || row < 0 || row >= r.pickerArray.size())
        return;
    const SurahInfo &info = r.pickerArray[row];
    r.SurahScrollTarget = ReadControllerTarvel::integerOf(info.number);
    r.pageNumber = clampPage(ReadControllerTarvel::integerOf(info.sPage));
    int started = -1;
    if (r.isPlayerPlaying()) {
        const PageVerses &verses = r.pageVerses();
        for (int i = 0; i < verses.size(); ++i)
            if (verses[i].suraNumber == r.SurahScrollTarget) {
                started = i;
                break;
            }
        if (started >= 0) {
            r.SelectedIndex = started;
            r.PlayAudioOfArrayIndex(started);
        }
    }
    r.LoadAndSetQuranText();
    if (started >= 0)
        r.SelectedIndex = started;
}

#include "store/PageFontSource.h"

#include "platform/FontFile.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ShapingFont.h"
#include "store/DataManagerHey.h"

#include <QFile>
#include <QFileInfo>

#include <hb.h>

namespace {

constexpr int kFirstPage = 1;
constexpr int kLastPage = 604;

// Why a font read from a page's file is of no use for that page; empty when it is. Each font read
// is looked at once, not at every draw: the verdicts on the fonts read last are kept.
QString problemOf(const std::shared_ptr<const platform::ShapingFont> &font, int page) {
    struct Verdict {
        std::weak_ptr<const platform::ShapingFont> font;
        QString problem;
    };
    static QList<Verdict> verdicts;
    constexpr int kVerdicts = 16;
    for (const Verdict &verdict : verdicts)
        if (verdict.font.lock() == font)
            return verdict.problem;
    hb_blob_t *blob = hb_face_reference_blob(hb_font_get_face(font->hbFont()));
    unsigned length = 0;
    const char *bytes = hb_blob_get_data(blob, &length);
    QString problem = platform::pageFontProblem(QByteArray::fromRawData(bytes, qsizetype(length)),
                                                PageFontSource::familyOf(page));
    hb_blob_destroy(blob);
    if (!problem.isEmpty())
        platform::log(QStringLiteral("The font file of page %1 is %2").arg(page).arg(problem));
    verdicts.append(Verdict{font, problem});
    while (verdicts.size() > kVerdicts)
        verdicts.removeFirst();
    return problem;
}

// A file of no use goes, so that a fetch can replace it.
void removeUnusable(const QString &path) {
    platform::FontRegistry::forget(path);
    QFile::remove(path);
}

} // namespace

PageFontSource::PageFontSource(Fetching fetching, QObject *parent) : QObject(parent), m_fetching(fetching) {}

QString PageFontSource::familyOf(int page) {
    return QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
}

QString PageFontSource::fileOf(int page) {
    return page == 1 ? platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf"))
                     : DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page));
}

std::shared_ptr<const platform::ShapingFont> PageFontSource::font(int page, int pointSize) {
    auto font = platform::ShapingFont::load(fileOf(page), qMax(1, pointSize));
    return font && problemOf(font, page).isEmpty() ? font : nullptr;
}

bool PageFontSource::needsFetching(int page, int pointSize) {
    if (page <= 1)
        return false; // ships with the application
    const QString path = fileOf(page);
    if (!QFileInfo::exists(path))
        return true;
    if (font(page, pointSize))
        return false;
    // Of an older set, damaged or another page's.
    platform::log(QStringLiteral("The font file %1 gives no font %2; fetching it again")
                      .arg(QFileInfo(path).fileName(), familyOf(page)));
    removeUnusable(path);
    return true;
}

void PageFontSource::readAhead(int first, int last, int pagesBeside) {
    QStringList files;
    for (int page = last + 1; page <= qMin(last + pagesBeside, kLastPage); ++page)
        files << fileOf(page);
    for (int page = first - 1; page >= qMax(first - pagesBeside, kFirstPage); --page)
        files << fileOf(page);
    platform::ShapingFont::readAhead(files);
}

bool PageFontSource::ensure(int page, int pointSize) {
    switch (m_fetching) {
    case Fetching::Priority:
        return ensureAtTheHead(page, pointSize);
    case Fetching::Single:
        if (!needsFetching(page, pointSize))
            return true;
        fetchOne(page, pointSize);
        return false;
    case Fetching::Never:
        return !needsFetching(page, pointSize);
    }
    return false;
}

bool PageFontSource::ensureAtTheHead(int page, int pointSize) {
    // A font read is a font on disk: the usual case asks the disk once.
    if (page <= 1 || font(page, pointSize))
        return true;
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    const QString base = DataManagerHey::pageFontBaseName(page);
    const QString path = DataManagerHey::pageFontPath(base);
    const bool online = platform::Reachability::internetReachable();
    if (!online && !dm->Check_Font(base)) {
        emit failed(page, Failure::Offline);
        return false;
    }
    if (!online) {
        // Nothing could replace it now: the file stays until it can be fetched again.
        platform::log(QStringLiteral("The font file %1.ttf gives no font %2; kept until the network is back")
                          .arg(base, familyOf(page)));
        emit failed(page, Failure::Offline);
        return false;
    }
    if (QFileInfo::exists(path)) {
        // Present but no usable font (damaged, cut short, or another page's): the chain passes
        // files that exist, so it goes, and the next request fetches it again.
        platform::log(QStringLiteral("The font file %1.ttf gives no font %2; fetching it again")
                          .arg(base, familyOf(page)));
        removeUnusable(path);
    }
    int &asked = m_asked[page];
    if (asked >= kRequestsPerPage) {
        platform::log(QStringLiteral("The font of page %1 did not come after %2 requests").arg(page).arg(asked));
        emit failed(page, Failure::GaveUp);
        return false;
    }
    ++asked;
    m_requests << page;
    emit waiting(page);
    dm->PriorityFontRequest(
        page,
        [this, page, pointSize](bool) {
            if (auto arrived = font(page, pointSize))
                emit ready(page, arrived);
            else
                emit failed(page, Failure::NotReceived);
        },
        this);
    return false;
}

void PageFontSource::fetchOne(int page, int pointSize) {
    if (m_inFlight.contains(page))
        return;
    m_inFlight.insert(page);
    m_requests << page;
    const QString base = DataManagerHey::pageFontBaseName(page);
    platform::log(QStringLiteral("Downloading %1").arg(base));
    emit waiting(page);
    DataManagerHey::DataManagerSharedInstance()->downloadShowingProgress_andonComplete(
        base,
        [this, page, pointSize](bool ok) {
            m_inFlight.remove(page);
            auto arrived = ok ? font(page, pointSize) : nullptr;
            if (arrived)
                emit ready(page, arrived);
            else
                emit failed(page, Failure::NotReceived);
        },
        this);
}

void PageFontSource::fetchQuietly(int page) {
    if (page > 1)
        DataManagerHey::DataManagerSharedInstance()->Check_If_Font_Exist_Else_First_Download_It_For_Name(
            DataManagerHey::pageFontBaseName(page));
}

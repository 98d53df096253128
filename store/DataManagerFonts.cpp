// The page-font download chain of the data manager: one transfer at a time, in page order
// from page 2, with room for a reader to put the page it lacks at the head of the line.
#include "store/DataManagerHey.h"

#include "platform/Config.h"
#include "platform/FontFile.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kFirstFetchedPage = 2; // page 1's font ships with the application
constexpr int kLastPage = 604;
constexpr int kRequestPages = 4;   // a request covers its page and the three after it
constexpr int kIndicatorPage = 10; // the home screen's indicator goes once pages 2-9 are handled
constexpr qint64 kMaxFontBytes = 2 * 1024 * 1024; // page fonts are a few hundred kB at most
} // namespace

void DataManagerHey::Guarded::operator()(bool flag) const {
    if (!fn || (hasContext && !context))
        return;
    fn(flag);
}

DataManagerHey::Guarded DataManagerHey::guard(FontDownloadCompletion fn, QObject *context) {
    return Guarded{std::move(fn), QPointer<QObject>(context), context != nullptr};
}

QString DataManagerHey::pageFontBaseName(int page) {
    return QStringLiteral("page_%1").arg(page);
}

QString DataManagerHey::pageFontPath(const QString &baseName) {
    return platform::Paths::documentsDirectory() + QLatin1Char('/') + baseName + QStringLiteral(".ttf");
}

QUrl DataManagerHey::pageFontURL(const QString &baseName) {
    QString base = platform::Config::string(QStringLiteral("PageFontURL"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/Quran_fonts/%1.ttf").arg(baseName));
}

platform::HttpClient *DataManagerHey::httpClient() {
    if (!m_http)
        m_http = new platform::HttpClient(this);
    return m_http;
}

bool DataManagerHey::Check_Font(const QString &baseName) {
    if (!QFileInfo::exists(pageFontPath(baseName)))
        return false;
    platform::trace(QStringLiteral("Already Exist %1").arg(baseName));
    return true;
}

void DataManagerHey::Check_If_Font_Exist_Else_First_Download_It_For_Name(const QString &baseName) {
    if (QFileInfo::exists(pageFontPath(baseName))) {
        platform::trace(QStringLiteral("Already Exist %1").arg(baseName));
        return;
    }
    platform::log(QStringLiteral("Downloading %1").arg(baseName));
    downloadShowingProgress_andonComplete(baseName);
}

void DataManagerHey::downloadShowingProgress_andonComplete(const QString &baseName,
                                                           FontDownloadCompletion completion,
                                                           QObject *context) {
    const Guarded done = guard(std::move(completion), context);
    fetchPageFont(
        baseName, [](double fraction) { platform::trace(QStringLiteral("%1").arg(fraction, 0, 'f', 6)); },
        [done](bool ok) { done(ok); });
}

void DataManagerHey::setDownloadCompletion(FontDownloadCompletion completion, QObject *context) {
    downloadCompletion = std::move(completion);
    m_downloadCompletionContext = context;
    m_downloadCompletionHasContext = context != nullptr;
}

void DataManagerHey::PriorityFontRequest(int page, FontDownloadCompletion completion, QObject *context) {
    if (!isDownloading)
        downloadFontNumber_OnComplete(kFirstFetchedPage, [](bool) {});
    NeedsToDownload = 0;
    DownloadPage = page - 1;
    setDownloadCompletion(std::move(completion), context);
    // The chain may have ended before the request was set (every font present, or offline):
    // nothing would ever answer it, so answer now.
    if (!isDownloading)
        finishPendingRequest();
}

void DataManagerHey::finishPendingRequest() {
    if (NeedsToDownload == -1)
        return;
    const int page = DownloadPage + 1;
    NeedsToDownload = -1;
    const Guarded callback{std::move(downloadCompletion), m_downloadCompletionContext,
                           m_downloadCompletionHasContext};
    downloadCompletion = nullptr;
    if (!callback.fn)
        return;
    // Answered on the next turn of the loop: the reader may place its next request from the
    // callback, and the chain's own state must be settled by then.
    const bool present = page >= 1 && page <= kLastPage && (page == 1 || Check_Font(pageFontBaseName(page)));
    QTimer::singleShot(0, this, [callback, present] { callback(present); });
}

int DataManagerHey::advanceAfter(int page) {
    if (NeedsToDownload == -1) {
        lastDownloadPage = page;
        return page + 1;
    }
    const int k = NeedsToDownload;
    NeedsToDownload = k + 1;
    // A request near the end (pages 602-604) has fewer than four pages to cover: it is finished
    // when it runs out of pages, and the chain goes back to where it was.
    if (k + 1 == kRequestPages + 1 || DownloadPage + k + 1 > kLastPage) {
        const int resume = std::max(kFirstFetchedPage, lastDownloadPage + 1);
        finishPendingRequest();
        return resume;
    }
    return DownloadPage + k + 1;
}

void DataManagerHey::downloadFontNumber_OnComplete(int page, FontDownloadCompletion completion,
                                                   QObject *context) {
    runChain(page, guard(std::move(completion), context));
}

void DataManagerHey::runChain(int page, const Guarded &completion) {
    isDownloading = true;
    for (;;) {
        if (!platform::Reachability::internetReachable()) {
            isDownloading = false;
            completion(true);
            finishPendingRequest();
            return;
        }
        if (page == kIndicatorPage)
            completion(true);
        if (page > kLastPage) {
            isDownloading = false;
            finishPendingRequest();
            return;
        }
        // A request for page 1 (whose font ships) or below never makes the chain fetch it.
        page = std::max(page, kFirstFetchedPage);
        const QString baseName = pageFontBaseName(page);
        if (Check_Font(baseName)) {
            page = advanceAfter(page);
            continue;
        }
        fetchPageFont(baseName, {}, [this, page, completion](bool) {
            // The last page ends the chain, unless a request still waits: its pages come first.
            if (page == kLastPage && NeedsToDownload == -1) {
                completion(true);
                isDownloading = false;
                return;
            }
            runChain(advanceAfter(page), completion);
        });
        return;
    }
}

void DataManagerHey::fetchPageFont(const QString &baseName, std::function<void(double)> progress,
                                   std::function<void(bool)> done) {
    // One transfer per file: a second ask for a file already on its way waits for that transfer.
    QList<std::function<void(bool)>> &waiters = m_fontTransfers[baseName];
    waiters << std::move(done);
    if (waiters.size() > 1)
        return;
    const QString destination = pageFontPath(baseName);
    const int page = baseName.mid(5).toInt();
    platform::HttpClient::Options options;
    options.maxBytes = kMaxFontBytes;
    options.check = [page](const QByteArray &body) -> QString {
        // A 2xx answer that is no font (an error page served as success), another page's font,
        // a font of an older set or one whose shaping tables are damaged never becomes this
        // page's font.
        const QString problem =
            platform::pageFontProblem(body, QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0')));
        return problem.isEmpty() ? QString() : QStringLiteral("the answer is %1").arg(problem);
    };
    // No disk sync per font (it was most of the chain's time): the rename still means a crash
    // never leaves a partial page_N.ttf, and the empty file a power cut may leave is what the
    // reader already meets as a damaged font, which it removes and asks for again.
    options.sync = false;
    httpClient()->download(
        pageFontURL(baseName), destination, std::move(progress),
        [this, baseName, destination](const platform::HttpClient::Response &, const QString &file,
                                      const QString &error) {
            const bool ok = !file.isEmpty();
            if (ok) {
                platform::log(
                    QStringLiteral("File downloaded to: %1").arg(QFileInfo(destination).fileName()));
                addSkipBackupAttributeToItemAtURL(destination);
            } else {
                platform::log(QStringLiteral("Font %1 was not downloaded: %2").arg(baseName, error));
            }
            const QList<std::function<void(bool)>> waiters = m_fontTransfers.take(baseName);
            for (const auto &waiter : waiters)
                waiter(ok);
        },
        this, std::move(options));
}

#pragma once

#include "platform/Look.h"
#include "platform/TableView.h"
#include "readers/PartMoves.h"
#include "readers/VerseRecitation.h"
#include "readers/VerseRunReader.h"

#include <QPointer>
#include <QStringList>

// The juz and hizb readers: the verse-run screen reading one part, chunk by chunk through the
// data manager's chunk assembly for that part, against the part's verse budget (the data
// manager's `count`). The opener sets the part (`juzztapped`, the hizb reader's `hizbtapped`),
// its first surah and the budget; the table of contents opens any other part at its start.
class PartReader : public VerseRunReader,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit PartReader(QWidget *parent = nullptr);

    void viewDidLoad() override;
    void loadFutureData() override;
    void loadPageSlider();

    const PartMoves &moves() const { return m_moves; }
    int Count = 0;      // the entry budget of the part read
    int remaining = 0;  // the budget as the screen last left it
    int totalpages = 1; // chunks read from the part's start, this one included

    // ---- the table of contents: one row per part
    int tableView_numberOfRowsInSection(platform::TableView *tableView, int section) override;
    // Rows tall enough for a finger.
    int tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override {
        return platform::look::kRowHeight;
    }
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView *tableView,
                                           const platform::IndexPath &indexPath) override;

    // The chunk of a surah as this reader's part takes it (the data manager serves its current
    // surah, so it is set first).
    virtual ServedChunk fetchPart(int part, int surah, int chunk) = 0;

public slots:
    void Swipe_Right() override;
    void Swipe_Left() override;
    void opentableOfContents();
    void closeTabelOfContents();
    void itemDidFinishPlaying() override;

protected:
    void bindPartOutlets();
    int firstChunk() const override;
    QList<Ayah> fetchFirstChunk() override;
    bool countsOneChunkSurahAtOpen() const override { return false; }

    // The part read and its place in the tables.
    virtual int part() const = 0;
    virtual void setPart(int part) = 0;
    virtual PartOpening startOf(int part) const = 0;
    // The part's last verse, as the data manager's chunk assembly ends it.
    virtual PartMoves::Verse lastVerseOf(int part) const = 0;
    virtual int partCount() const = 0;
    virtual QString contentsRow(int row) const = 0;
    // The title after a table-of-contents choice.
    virtual QString titleAfterChoice(int part) const = 0;
    // A chunk shown by a forward move (the juz reader keeps their sizes).
    virtual void forwardShown(int) {}
    // A forward move renders at once (the juz reader) or after 0.1 s (the hizb reader).
    virtual bool forwardLoadsAtOnce() const { return true; }

private:
    bool moveForward();
    void apply(const PartMove &move, bool atOnce);
    void syncBudget();
    // Moves chunk by chunk to the target, as the swipes do (the budget follows each chunk),
    // showing each at once; false where the part ends before it.
    bool stepTo(ChunkPosition target);
    void continueRecitation(QPointer<platform::AudioPlayer> ended);

    PartMoves m_moves;
    verserecitation::VersePlace m_recited; // the verse recited last, wherever the reader is now
};

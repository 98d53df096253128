#pragma once

#include "platform/Look.h"
#include "platform/TableView.h"
#include "readers/SurahMoves.h"
#include "readers/VerseRecitation.h"
#include "readers/VerseRunReader.h"

#include <QPointer>

namespace Ui {
class ReadQuranController;
}

// The surah reader: the text of one surah, one chunk at a time, moving on into the neighbouring
// surahs. The surah index opens it at a surah's first chunk, the saved-verse list at a saved one.
class ReadQuranController : public VerseRunReader,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit ReadQuranController(QWidget *parent = nullptr);
    ~ReadQuranController() override;

    void loadView() override;
    void viewDidLoad() override;

    Ui::ReadQuranController *outlets() const { return ui; }
    const SurahMoves &moves() const { return m_moves; }

    void loadFutureData() override;
    void loadPageSlider();

    // ---- the table of contents: one row per surah name
    int tableView_numberOfRowsInSection(platform::TableView *tableView, int section) override;
    // Rows tall enough for a finger.
    int tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override {
        return platform::look::kRowHeight;
    }
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView *tableView,
                                           const platform::IndexPath &indexPath) override;

public slots:
    void Swipe_Right() override;
    void Swipe_Left() override;
    void pageChangeSlider(platform::Slider *sender);
    void opentableOfContents();
    void closeTabelOfContents();
    void itemDidFinishPlaying() override;

protected:
    bool requestsMissingFonts() const override { return true; }

private:
    void apply(const SurahMove &move);
    void continueRecitation(QPointer<platform::AudioPlayer> ended);

    Ui::ReadQuranController *ui = nullptr;
    SurahMoves m_moves;
    verserecitation::VersePlace m_recited; // the verse recited last, wherever the reader is now
};

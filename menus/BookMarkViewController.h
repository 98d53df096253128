#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "readers/NamedBookmarks.h"

#include <QList>

namespace Ui {
class BookMarkViewController;
}

// The saved verses: the named bookmarks the verse-run readers keep, one row per bookmark with
// the user's name for it; a row reopens the surah reader at the bookmark's surah and chunk.
class BookMarkViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit BookMarkViewController(QWidget *parent = nullptr);
    ~BookMarkViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    Ui::BookMarkViewController *outlets() const { return ui; }

    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int tableView_heightForHeaderInSection(platform::TableView *, int) override { return 0; }
    int tableView_numberOfRowsInSection(platform::TableView *tableView, int section) override;
    int tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView *tableView,
                                           const platform::IndexPath &indexPath) override;

    // Opens the entry of that number, counted from 1.
    void loadFutureData(int number);

    // The chunk to open a surah at: a saved chunk past the surah's last is its last.
    static int chunkInSurah(int surah, int chunk);

    // The saved verses that can be opened, oldest first; taken anew each time the screen shows.
    QList<NamedBookmark> markArray;
    int size = 20;

public slots:
    void backFromBookMark_button();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::BookMarkViewController *ui = nullptr;
};

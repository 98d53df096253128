#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QStringList>
#include <QUrl>
#include <functional>

class QAbstractButton;

namespace Ui {
class ViewController;
}

// The surah index: a grid of the 114 surahs that opens the surah reader, and a settings panel
// sliding in from the right that opens the saved verses, the application list, the about page,
// the plan set-up, the store page and the share composer.
class ViewController : public platform::ViewController,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    // Where the settings panel rests: closed beyond the right edge, open over the screen, or
    // gone to the left while the saved verses open.
    enum class PanelPlace { Closed, Open, Away };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    Ui::ViewController *outlets() const { return ui; }

    // ---- the grid
    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int tableView_heightForHeaderInSection(platform::TableView *, int) override { return 0; }
    int tableView_numberOfRowsInSection(platform::TableView *tableView, int section) override;
    int tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) override;

    static int surahsPerRow();
    // The surah button of that number in the grid, or none.
    QAbstractButton *surahButton(int surah) const;

    // Creates the surah reader at that surah, sets the data manager's current surah, pushes it.
    void loadFutureData(int surah);

    // The store page for the system version, from the settings "StoreHost" (systems above 6),
    // "StoreLegacyHost" and "StoreAppId"; empty (and logged) when they are missing or unusable.
    static QUrl storePageURL(const QString &systemVersion);

    PanelPlace panelPlace() const { return m_panelPlace; }
    int panelX(PanelPlace place) const;

    QStringList surahNamesArray;
    int size = 20;

public slots:
    void surahSclected(QObject *sender);
    void settingbutton();
    void exitButton();
    void moveToBookMark_button();
    void openListView();
    void aboutuspressed();
    void whattoreadpressed();
    void rateUsButtton();
    void socialSharing_Btn(QObject *sender);
    void backBtn_Action();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUserInteractionEnabled(bool enabled);
    void placePanel(PanelPlace place);
    void movePanel(PanelPlace place, std::function<void()> done);

    Ui::ViewController *ui = nullptr;
    PanelPlace m_panelPlace = PanelPlace::Closed;
};

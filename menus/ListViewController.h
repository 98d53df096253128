#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class AboutFetch;
class QAbstractButton;

namespace Ui {
class ListViewController;
}

// The maker's other applications: the about text above a list of applications, each with its
// icon, title, description and a button that opens its address. The list comes from the
// application-list service and lives in the data manager.
class ListViewController : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kNameTag = 888;
    static constexpr int kDescriptionTag = 88888;
    static constexpr int kIconTag = 999;

    explicit ListViewController(QWidget *parent = nullptr);
    ~ListViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    Ui::ListViewController *outlets() const { return ui; }
    AboutFetch *aboutFetch() const { return m_fetch; }

    void getdata();

    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int tableView_heightForHeaderInSection(platform::TableView *, int) override { return 0; }
    int tableView_numberOfRowsInSection(platform::TableView *tableView, int section) override;
    int tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) override;

    // The entry that row shows, skipping the excluded title; -1 when there is none.
    int entryForRow(int row) const;
    // The link button of a shown row, or none.
    QAbstractButton *linkButton(int row) const;

    // Whether the icons are loaded: not for the first preferred languages that the list was
    // never translated for.
    static bool showsIcons(const QStringList &preferredLanguages);
    // Whether an application's link may be opened: an absolute http or https address with a host.
    static bool isOpenableLink(const QUrl &url);

    int size = 20;
    QString responsestring;

public slots:
    void load_app_data(const QByteArray &data);
    void load_data(const QByteArray &data);
    void unable_load_app_data();
    void unale_to_load_data();
    void parsing_end();
    void unale_to_parsing_end(const QString &error);
    void aMethod(QObject *sender);
    void backFromList();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void parse(const QByteArray &data, bool listAnswer);
    // The entry of every row, worked out once for the list held (and the title left out).
    const QList<int> &rowEntries() const;

    Ui::ListViewController *ui = nullptr;
    AboutFetch *m_fetch = nullptr;
    bool m_listRequested = false;
    bool m_parsingList = false;
    mutable QVariantMap m_indexedList; // the list rowEntries was worked out for
    mutable QString m_indexedExclusion;
    mutable QList<int> m_rowEntries;
};

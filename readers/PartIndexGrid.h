#pragma once

#include "platform/TableView.h"
#include "platform/ViewController.h"

class QAbstractButton;
class QLabel;
class QWidget;

// The juz and hizb index screens: a grid of numbered picture buttons, two to a row on a phone and
// three on a tablet, the lowest number on the right. A tap covers the screen, and a tenth of a
// second later the screen opens its reader at that part.
class PartIndexGrid : public platform::ViewController,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit PartIndexGrid(QWidget *parent = nullptr);

    // ---- the grid
    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int tableView_heightForHeaderInSection(platform::TableView *, int) override { return 0; }
    int tableView_numberOfRowsInSection(platform::TableView *tableView, int section) override;
    int tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) override;

    static int partsPerRow();
    // The button of that part in the grid's shown rows, or none.
    QAbstractButton *partButton(int part) const;
    // The row holding that part.
    static int rowOfPart(int part) { return (part - 1) / partsPerRow(); }

public slots:
    void juzzselected(QObject *sender);
    void backpressed();

protected:
    // The screen's own widgets, from its interface file.
    void bindGrid(platform::TableView *table, QLabel *background, QWidget *topBar, QLabel *title,
                  QAbstractButton *back);
    void setUpGrid();
    void resizeEvent(QResizeEvent *event) override;

    virtual int partCount() const = 0;
    virtual QString buttonImage(int part, bool tablet) const = 0;
    // Opens the reader of that part.
    virtual void openPart(int part) = 0;

private:
    platform::TableView *m_table = nullptr;
    QLabel *m_background = nullptr;
    QWidget *m_topBar = nullptr;
    QLabel *m_title = nullptr;
    QAbstractButton *m_back = nullptr;
};

#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QObject;
class QWidget;

namespace platform {
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
} // namespace platform

// The grid of numbered picture buttons that the surah, juz and hizb indexes show: two to a row on
// a phone and three on a tablet, the lowest number on the right, a tap calling back with the
// button (whose tag is its number).
namespace imagebuttongrid {

// What a number's button shows.
struct ButtonLook {
    QString objectName;
    QString image;
    QString accessibleName;
};

int buttonsPerRow();
// The height of a row in a grid that wide.
int rowHeight(int width);

// Transparent, over the index background image, fed by the screen.
void setUp(platform::TableView *table, QLabel *background, platform::TableViewDataSource *dataSource,
           platform::TableViewDelegate *delegate);

// The bar across the top with the title in it and the grid filling the rest; a new width lays
// the rows out again.
void layOut(platform::TableView *table, QLabel *background, QWidget *topBar, QLabel *title, int width,
            int height, bool loaded);

// The cell of a row showing the buttons of numbers up to count. Buttons tagged firstTag to lastTag
// are the grid's own: a reused cell drops those of the row it showed before.
platform::TableViewCell *rowCell(platform::TableView *tableView, int row, int count, int firstTag,
                                 int lastTag, const std::function<ButtonLook(int number)> &look,
                                 QObject *context, const std::function<void(QAbstractButton *)> &tapped);

// The button of that number in the grid's shown rows, or none.
QAbstractButton *button(const platform::TableView *table, int number);

} // namespace imagebuttongrid

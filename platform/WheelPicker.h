#pragma once

#include "platform/Look.h"

#include <QAbstractScrollArea>

#include <functional>

namespace platform {

class DragScroller;

// One wheel of a phone's picker: a column of rows that spins under the finger, glides on after
// a flick and comes to rest with one row in the band across its middle, which is the row
// chosen. A tap on a row turns the wheel to it. A drag only spins: the row chosen is the one the
// wheel rests on.
class WheelPicker : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = look::kTouchTarget;
    // Paints on a picker of several wheels the one band across them that marks the row chosen,
    // level with the wheel's middle row.
    static void paintBand(QWidget *picker, const WheelPicker *wheel);

    explicit WheelPicker(QWidget *parent = nullptr);

    // The data source: the number of rows and each row's title.
    void setDataSource(std::function<int()> numberOfRows, std::function<QString(int row)> titleForRow);
    // Reads the rows again and keeps the row chosen where there still is one (else the last).
    void reloadAllComponents();

    int numberOfRows() const { return m_rows; }
    QString titleForRow(int row) const;
    int selectedRow() const { return m_selected; }
    // By program: no didSelectRow. Rows outside the wheel are ignored.
    void selectRow(int row, bool animated = false);

    // An odd number of rows in sight, the chosen one in the middle.
    void setVisibleRows(int rows);
    int visibleRows() const { return m_visibleRows; }
    // A wheel standing beside others leaves the band to their holder, which draws one across all.
    void setDrawsBand(bool draws);

    // Where a row is drawn now, in the viewport's coordinates (it may lie outside it).
    QRect rowRect(int row) const;
    QRect bandRect() const;
    // The wheel is turning: under the finger, gliding or settling on a row.
    bool isMoving() const;
    DragScroller *dragScroller() const { return m_drag; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user brought the wheel to rest on a new row, or tapped a row other than the chosen one.
    void didSelectRow(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int padding() const;
    int rowAt(int y) const;
    void updateRange();
    void turnTo(int row, bool animated);
    void settle();
    void pick(int row);

    std::function<int()> m_numberOfRows;
    std::function<QString(int)> m_title;
    int m_rows = 0;
    int m_selected = -1;
    int m_visibleRows = 5;
    bool m_drawsBand = true;
    bool m_turningByProgram = false;
    DragScroller *m_drag;
};

} // namespace platform

#pragma once

#include <QListWidget>

#include <functional>

namespace platform {

class DragScroller;

// A one-column picker: rows of text from a data source, one selected row. Shown as a list
// that keeps its selected row centred, like a phone's picker wheel; a drag scrolls it as a
// phone's list scrolls, a tap picks the row under it.
class PickerView : public QListWidget {
    Q_OBJECT
public:
    explicit PickerView(QWidget *parent = nullptr);

    // The data source: the number of rows and each row's title.
    void setDataSource(std::function<int()> numberOfRows, std::function<QString(int row)> titleForRow);
    void reloadAllComponents();

    int numberOfRows() const { return count(); }
    int selectedRowInComponent(int component = 0) const;
    // Selects a row by program (no didSelectRow signal, as on the phone); out-of-range rows are ignored.
    void selectRow(int row, int component = 0, bool animated = false);
    DragScroller *dragScroller() const { return m_drag; }

signals:
    // The user picked a row: moved to it with the keys, or tapped it (also the row already
    // selected), or confirmed it with Return, Enter or Space. A drag picks nothing.
    void didSelectRow(int row, int component);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<int()> m_rows;
    std::function<QString(int)> m_title;
    bool m_programmatic = false;
    bool m_centreOnShow = false; // a row selected while hidden is centred when the list shows
    DragScroller *m_drag;
};

} // namespace platform

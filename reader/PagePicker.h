#pragma once

// The page reader's surah picker: its rows read from the reader's surah list, the surah of the
// page shown kept selected in it, and a pick turned into the reader's command to show the
// surah's first page scrolled to the surah (playing on from its first verse when a recitation is
// under way). Built into the navigate panel by PageMenus the first time the user opens it.

#include <QString>

class ReadControllerTarvel;

namespace platform {
class PickerView;
}

class PagePicker {
public:
    explicit PagePicker(ReadControllerTarvel &reader) : m_reader(reader) {}

    // Wires a picker just built to the reader's list, in the look's ground and ink.
    void dress(platform::PickerView *picker);
    // The bundle's surah list, read once for the process.
    void load();
    int rowCount() const;
    QString title(int row) const;
    // The row picked last while its surah is on the page, else the surah the title names.
    void selectSurahOfPage();
    void pick(int row);

private:
    platform::PickerView *picker() const;

    ReadControllerTarvel &m_reader;
};

#pragma once

#include "platform/ViewController.h"

// The surah reader: the text of one surah, one chunk at a time.
class ReadQuranController : public platform::ViewController {
    Q_OBJECT
public:
    explicit ReadQuranController(QWidget *parent = nullptr);
    ~ReadQuranController() override;

    // ---- set by the opener before the push
    int surahtapped = 1;    // the surah shown, 1 to 114
    int swipeValue1122 = 0; // the chunk to open at (from a saved verse); 0 when not set
};

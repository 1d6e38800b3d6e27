#pragma once

#include <QString>

#include <cstdint>

namespace app {

// The three settings of the whole run. All start at 0; nothing is saved.
struct Module1 {
    std::int32_t showsec = 0; // slideshow interval in seconds; below 1: not set
    std::int32_t readsec = 0; // auto-reading interval in seconds; below 1: not set
    std::int16_t autofit = 0; // Boolean: shrink large pictures to the pane
};

// Public members of the windows. They live here, not in the windows, so that
// they keep their values while a window is closed and opened again.
struct Form1Members {
    QString filep;           // full path of the file last clicked
    std::int16_t yy = 0;     // Boolean: the settings dialog opens in picture mode
    std::int16_t showon = 0; // Boolean: the slideshow is running
    QString aa;              // the slideshow's directory, ending in "/"
};

struct Form3Members {
    std::int16_t b1 = 0; // change counter of the text
    std::int16_t ff = 0; // -1: the viewer is active and shows no prompt of its own
    std::int32_t sj = 0; // milliseconds counted towards the next page
    std::int16_t gg = 0; // -1: auto-reading is on
    std::int16_t f7 = 0; // 2: the interval dialog works on the reading interval
};

struct Form6Members {
    std::int16_t ss = 0; // Boolean: the viewer shows the picture full screen; cleared when it closes
};

struct AppState {
    Module1 module1;
    Form1Members form1;
    Form3Members form3;
    Form6Members form6;
};

} // namespace app

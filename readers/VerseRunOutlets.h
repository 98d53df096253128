#pragma once

// The widgets of a verse-run reader's interface file that the shared screen works with, under the
// names the interface files give them. One list declares them and takes them over from a reader's
// generated interface class: an outlet more is a line in the list and a widget of that name in the
// interface files, and a widget missing there does not compile.

class ChunkTextView;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace platform {
class Slider;
class TableView;
} // namespace platform

#define VERSE_RUN_OUTLETS(X)                                                                                 \
    X(ChunkTextView, TextView)                                                                               \
    X(QLabel, readQuranBg_Img)                                                                               \
    X(QLabel, surahName_Label)                                                                               \
    X(QLabel, totalAyat_label)                                                                               \
    X(QLabel, AyahDisplay_outlet)                                                                            \
    X(QWidget, topView_outlet)                                                                               \
    X(QWidget, bottomView_outlet)                                                                            \
    X(QWidget, menuView)                                                                                     \
    X(QPushButton, openMenuButton_outlet)                                                                    \
    X(QPushButton, menuButton)                                                                               \
    X(platform::Slider, myPageSlider)                                                                        \
    X(platform::Slider, sizeSlider)                                                                          \
    X(platform::Slider, brightnessSlider)                                                                    \
    X(platform::TableView, myTableOfContent)                                                                 \
    X(QWidget, tableOfContentView)                                                                           \
    X(QLabel, singleAyahImage)                                                                               \
    X(QLabel, continueAyah_image)                                                                            \
    X(QLabel, morningImage)                                                                                  \
    X(QLabel, nightImage)                                                                                    \
    X(QWidget, bookMark_NameView)                                                                            \
    X(QLineEdit, markedName_textField)

struct VerseRunOutlets {
#define VERSE_RUN_OUTLET_MEMBER(Type, name) Type *name = nullptr;
    VERSE_RUN_OUTLETS(VERSE_RUN_OUTLET_MEMBER)
#undef VERSE_RUN_OUTLET_MEMBER

    // Every outlet from an interface file's generated class, whose widgets carry these names.
    template <typename Ui> void takeOutlets(const Ui *ui) {
#define VERSE_RUN_OUTLET_TAKE(Type, name) name = ui->name;
        VERSE_RUN_OUTLETS(VERSE_RUN_OUTLET_TAKE)
#undef VERSE_RUN_OUTLET_TAKE
    }
};

#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace platform {

// Alert views: shown without blocking; what was shown is recorded so that tests can read it.
class Alert {
public:
    struct Record {
        QString title;
        QString message;
        QString button;
    };
    static void show(const QString &title, const QString &message,
                     const QString &button = QStringLiteral("OK"), QWidget *parent = nullptr);
    static QList<Record> shown();
    static void clearRecords();
};

// A busy indicator over a view: covers it and keeps input off it while shown. With input passed
// through it only shows that something loads, and the view goes on taking taps and swipes.
class ProgressOverlay {
public:
    enum class Input { Blocked, PassedThrough };
    static void show(QWidget *view, bool animated = true, Input input = Input::Blocked);
    static void hide(QWidget *view, bool animated = true);
    static bool isShown(const QWidget *view);
    static bool blocksInput(const QWidget *view);
};

} // namespace platform

#pragma once

#include <QLoggingCategory>
#include <QString>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// One line to the system log, in the application's own words.
void log(const QString &line);

// Step-by-step diagnostics (verse lists of every fetch and the like); off unless the logging
// rule "quran.trace.debug=true" is set, because they are many.
void trace(const QString &line);
inline bool tracing() {
    return lcTrace().isDebugEnabled();
}

// Lines logged since the last call (tests read what a step wrote). Off unless started.
void startLogCapture();
QStringList takeCapturedLog();

} // namespace platform

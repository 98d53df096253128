#pragma once

#include <QLoggingCategory>
#include <QString>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

// One line to the system log, in the application's own words. Control characters (line breaks
// above all) are written escaped, so no text inside a line can make it look like several, and
// a line is cut at kMaxLogLine characters.
void log(const QString &line);
constexpr qsizetype kMaxLogLine = 4000;

// Text from outside (push payloads, alert texts, stored preferences, answers of services) as
// it goes into a log line: control characters and bidirectional controls escaped ("\n",
// "\u0000", "\u202e") and cut at maxLength characters, saying how many more there were.
QString logValue(const QString &text, qsizetype maxLength = 200);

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

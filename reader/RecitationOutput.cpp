/*
 * Checks for an audio output before recitation starts, and when there is none, shows an alert over
 * the given parent and reports false.
 */
#include "reader/RecitationOutput.h"

#include "platform/Alert.h"
#include "platform/AudioPlayer.h"

namespace recitationoutput {

bool available(QWidget *parent) {
    if (platform::AudioPlayer::hasAudioOutput())
        return true;
    // The alert appears only on this failing path; a true result shows nothing.
    platform::Alert::show(QStringLiteral("Recitation"),
                          QStringLiteral("No audio output is available. Connect headphones or "
                                         "speakers and try again."),
                          QStringLiteral("Ok"), parent);
    return false;
}

} // namespace recitationoutput

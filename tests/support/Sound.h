#pragma once

#include <QtTest>

namespace testsupport {

// The tests that matter for sound run twice: beside a null audio sink, and again with no sound
// server at all (QURAN_TEST_NO_SOUND set), as a machine without sound has them.
inline bool noSoundRun() {
    return qEnvironmentVariableIntValue("QURAN_TEST_NO_SOUND") != 0;
}

} // namespace testsupport

// For a test that needs sound to come out; the run without sound checks the refusal elsewhere.
#define QURAN_SKIP_WITHOUT_SOUND()                                                                           \
    do {                                                                                                     \
        if (testsupport::noSoundRun())                                                                       \
            QSKIP("plays into an audio output; this run has none");                                          \
    } while (false)

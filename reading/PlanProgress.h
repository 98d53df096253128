#pragma once

namespace platform {
class Preferences;
}

// The reading plan's page ("progress"), moved along by the page reader's turns while the reader
// was opened from the plan: a turn forward from the plan page moves it on by one, a turn back to
// the page before it moves it back by one; any other turn leaves it. The page reader is given one
// by its opener's mark and never writes the plan's page itself.
class PlanProgress {
public:
    explicit PlanProgress(platform::Preferences &store);

    // The reader has turned from page - 1 to page, or from page + 1 back to page.
    void turnedForwardTo(int page);
    void turnedBackTo(int page);

    // Whether the plan's page has reached the last page, so that the whole text has been read.
    static bool readToTheEnd(const platform::Preferences &store);

private:
    long long storedPage() const;

    platform::Preferences &m_store;
};

/*
 * Moves the reading plan's page by one when a turn lands right beside it, storing it as text under
 * one preferences key. readToTheEnd reads that key without the clamp.
 */
#include "reading/PlanProgress.h"

#include "platform/Preferences.h"
#include "reader/PageVerseTable.h"

#include <QtGlobal>

namespace {
const QString kProgressKey = QStringLiteral("progress");
}

PlanProgress::PlanProgress(platform::Preferences &store) : m_store(store) {}

// Kept just around the pages, so that a stored number far out of range moves nothing.
long long PlanProgress::storedPage() const {
    return qBound(qint64(PageVerseTable::kFirstPage - 1), m_store.integer(kProgressKey),
                  qint64(PageVerseTable::kLastPage + 1));
}

void PlanProgress::turnedForwardTo(int page) {
    const long long progress = storedPage();
    // With 10 stored, a turn forward to 11 stores 11, while a turn to 12 changes nothing.
    if (progress + 1 == page)
        m_store.setString(kProgressKey, QString::number(progress + 1));
}

void PlanProgress::turnedBackTo(int page) {
    const long long progress = storedPage();
    // Only a turn to the page just before the stored one moves it back.
    if (progress - 1 == page)
        m_store.setString(kProgressKey, QString::number(progress - 1));
}

bool PlanProgress::readToTheEnd(const platform::Preferences &store) {
    return store.integer(kProgressKey) >= PageVerseTable::kLastPage;
}

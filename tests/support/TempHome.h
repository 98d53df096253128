#pragma once

#include <QTemporaryDir>

namespace testsupport {

// A fresh documents folder for one test: the preference store and Paths point into it while
// the object lives, and back to the defaults afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString documents() const;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport

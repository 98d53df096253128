// Opens the verse store of the documents folder named by QURAN_DOCUMENTS_DIR, the way a
// launch does, and prints the number of surah names: the tests watch how it ends.
#include "store/DataManagerHey.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList names = DataManagerHey::DataManagerSharedInstance()->getAyahNames();
    std::printf("names %lld\n", static_cast<long long>(names.size()));
    return 0;
}

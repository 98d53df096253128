// Opens the verse store of the documents folder named by QURAN_DOCUMENTS_DIR, the way a
// launch does, and prints the number of surah names: the tests watch how it ends. With
// --launch it first checks the copy (and replaces a damaged one) as the launch does.
#include "store/DataManagerHey.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--launch")))
        DataManagerHey::DataManagerSharedInstance()->replaceDamagedStore();
    const QStringList names = DataManagerHey::DataManagerSharedInstance()->getAyahNames();
    std::printf("names %lld\n", static_cast<long long>(names.size()));
    return 0;
}

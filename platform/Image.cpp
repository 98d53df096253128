/*
 * Loads bundle images by name through one process-wide cache and puts them on buttons and labels.
 * Each widget is tagged with the shown name in a dynamic property, so the name can be read back
 * later, and setting the same name again does nothing.
 */
#include "platform/Image.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QAbstractButton>
#include <QHash>
#include <QIcon>
#include <QLabel>

namespace platform {

namespace {
const char *const kImageName = "_platform_image_name";
}

QPixmap Image::named(const QString &name) {
    static QHash<QString, QPixmap> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    QPixmap pixmap;
    const QString path = Paths::bundleResource(name);
    if (path.isEmpty() || !pixmap.load(path))
        log(QStringLiteral("The image %1 is not in the bundle").arg(name));
    // A failed load is cached too, so a missing file is logged once and later calls return the
    // same null pixmap.
    cache.insert(name, pixmap);
    return pixmap;
}

void Image::setButtonImage(QAbstractButton *button, const QString &name) {
    if (!button || buttonImageName(button) == name)
        return;
    button->setProperty(kImageName, name);
    button->setIcon(QIcon(named(name)));
}

QString Image::buttonImageName(const QAbstractButton *button) {
    return button ? button->property(kImageName).toString() : QString();
}

void Image::setViewImage(QLabel *view, const QString &name) {
    if (!view || viewImageName(view) == name)
        return;
    view->setProperty(kImageName, name);
    view->setScaledContents(true);
    view->setPixmap(named(name));
}

QString Image::viewImageName(const QLabel *view) {
    return view ? view->property(kImageName).toString() : QString();
}

} // namespace platform

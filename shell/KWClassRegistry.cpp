#include "shell/KWClassRegistry.h"

#include <QHash>
#include <QMutex>

namespace {
struct Registry {
    QMutex mutex;
    QHash<QString, KWClassRegistry::Maker> makers;
};
Registry &registry()
{
    static Registry r;
    return r;
}
}  // namespace

bool KWClassRegistry::add(const QString &className, Maker maker)
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    if (r.makers.contains(className) || !maker)
        return false;
    r.makers.insert(className, std::move(maker));
    return true;
}

platform::ViewController *KWClassRegistry::make(const QString &className)
{
    Maker maker;
    {
        auto &r = registry();
        QMutexLocker lock(&r.mutex);
        maker = r.makers.value(className);
    }
    return maker ? maker() : nullptr;
}

bool KWClassRegistry::contains(const QString &className)
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.makers.contains(className);
}

QStringList KWClassRegistry::classNames()
{
    auto &r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names = r.makers.keys();
    names.sort();
    return names;
}

/*
 * Two name-keyed registries: one for screens made without arguments, one for views made from an
 * argument map. Every call goes through KWNamedRegistry, and a name that was never added makes
 * nullptr.
 */
#include "shell/KWClassRegistry.h"

#include "shell/KWNamedRegistry.h"

namespace {
KWNamedRegistry<KWClassRegistry::Maker> &screens()
{
    // Function-local statics come into being on first use, so registrations made by other files'
    // static initialisers find them whatever the initialisation order.
    static KWNamedRegistry<KWClassRegistry::Maker> r;
    return r;
}
KWNamedRegistry<KWViewRegistry::Maker> &views()
{
    static KWNamedRegistry<KWViewRegistry::Maker> r;
    return r;
}
}  // namespace

bool KWClassRegistry::add(const QString &className, Maker maker)
{
    return screens().add(className, std::move(maker));
}

platform::ViewController *KWClassRegistry::make(const QString &className)
{
    const Maker maker = screens().maker(className);
    return maker ? maker() : nullptr;
}

bool KWClassRegistry::contains(const QString &className) { return screens().contains(className); }

QStringList KWClassRegistry::classNames() { return screens().names(); }

bool KWViewRegistry::add(const QString &className, Maker maker)
{
    return views().add(className, std::move(maker));
}

QWidget *KWViewRegistry::make(const QString &className, const QVariantMap &arguments)
{
    const Maker maker = views().maker(className);
    return maker ? maker(arguments) : nullptr;
}

bool KWViewRegistry::contains(const QString &className) { return views().contains(className); }

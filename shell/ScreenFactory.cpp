/*
 * Keeps two name-to-maker registries, one for screens and one for views, so that code registering
 * from its own file and code asking by name meet in one place. Each registry is a function-local
 * static, built on first use, so registrations run during other files' static initialization find
 * it ready whatever the order of initialization.
 */
#include "shell/ScreenFactory.h"

#include "shell/NamedFactory.h"

#include <QWidget>

namespace shell {

namespace {
NamedFactory<ScreenFactory::Maker> &screens()
{
    static NamedFactory<ScreenFactory::Maker> r;
    return r;
}
NamedFactory<ViewFactory::Maker> &views()
{
    static NamedFactory<ViewFactory::Maker> r;
    return r;
}
}  // namespace

bool ScreenFactory::add(const QString &className, Maker maker)
{
    return screens().add(className, std::move(maker));
}

bool ScreenFactory::remove(const QString &className) { return screens().remove(className); }

ScreenFactory::Maker ScreenFactory::maker(const QString &className)
{
    return screens().maker(className);
}

platform::ViewController *ScreenFactory::make(const QString &className)
{
    const Maker maker = screens().maker(className);
    // An unknown name gives an empty maker; calling that would throw std::bad_function_call, so it
    // yields nullptr instead.
    return maker ? maker() : nullptr;
}

bool ScreenFactory::contains(const QString &className) { return screens().contains(className); }

QStringList ScreenFactory::classNames() { return screens().names(); }

bool ViewFactory::add(const QString &className, Maker maker)
{
    return views().add(className, std::move(maker));
}

QWidget *ViewFactory::make(const QString &className, const QVariantMap &arguments)
{
    const Maker maker = views().maker(className);
    // Same rule for views: unknown names make nothing, and the arguments reach the maker
    // unchanged.
    return maker ? maker(arguments) : nullptr;
}

bool ViewFactory::contains(const QString &className) { return views().contains(className); }

}  // namespace shell

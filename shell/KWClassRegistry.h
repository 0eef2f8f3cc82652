#pragma once

// Screens made by class name. The shell makes screens of the subsystems above it (the three tab
// roots, the screens that popups and shortcut items open) without linking to them: each of
// those screens registers a maker under its class name in its own .cpp, and the shell asks for
// it by that name. Unknown names make nothing, so a name from outside can never make an
// arbitrary object.
//
//   KW_REGISTER_CLASS(MyCourseCardViewController)       // in MyCourseCardViewController.cpp
//   auto *root = KWClassRegistry::make("MyCourseCardViewController");   // nullptr if unknown
//
// Executables that rely on a registration link the registering library whole-archive.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class ViewController;
}

class KWClassRegistry final
{
public:
    using Maker = std::function<platform::ViewController *()>;

    static bool add(const QString &className, Maker maker);  // false when already there
    static platform::ViewController *make(const QString &className);
    static bool contains(const QString &className);
    static QStringList classNames();
};

#define KW_CLASS_REGISTRY_CONCAT2(a, b) a##b
#define KW_CLASS_REGISTRY_CONCAT(a, b) KW_CLASS_REGISTRY_CONCAT2(a, b)
#define KW_REGISTER_CLASS(CLASS)                                                               \
    namespace {                                                                                \
    [[maybe_unused]] const bool KW_CLASS_REGISTRY_CONCAT(kwClassRegistered_, __LINE__) =       \
        KWClassRegistry::add(QStringLiteral(#CLASS),                                           \
                             []() -> platform::ViewController * { return new CLASS; });        \
    }

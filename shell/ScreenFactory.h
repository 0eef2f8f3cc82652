#pragma once

// Screens made by class name. The shell makes screens of the subsystems above it (the three tab
// roots, the screens that popups and shortcut items open) without linking to them: each of
// those screens registers a maker under its old class name (the name the server and the
// stored data use) in its own .cpp, and the shell asks for
// it by that name. Unknown names make nothing, so a name from outside can never make an
// arbitrary object.
//
//   KW_REGISTER_CLASS(CoursesTabScreen, "MyCourseCardViewController")  // in CoursesTabScreen.cpp
//   auto *root = ScreenFactory::make("MyCourseCardViewController");     // nullptr if unknown
//
// Executables that rely on a registration link the registering library whole-archive.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace platform {
class ViewController;
}

namespace shell {

class ScreenFactory final
{
public:
    using Maker = std::function<platform::ViewController *()>;

    static bool add(const QString &className, Maker maker);  // false when already there
    static bool remove(const QString &className);            // false when not there
    // The maker registered under the name (an empty one when none), so that a test can stand
    // in for a screen for a while and put the real one back.
    static Maker maker(const QString &className);
    static platform::ViewController *make(const QString &className);
    static bool contains(const QString &className);
    static QStringList classNames();
};

// Views and popups made by class name, the same way: the shell shows popups of the subsystems
// above it (the order popups, the warm prompt) from their makers. The arguments are the
// popup's own (an order, a text); the maker reads what it needs.
//
//   KW_REGISTER_VIEW("WarmPromptView", [](const QVariantMap &a) { return new
//   orders::NoticePopup(...); }) QWidget *popup = ViewFactory::make("WarmPromptView", {{"msg",
//   text}});
class ViewFactory final
{
public:
    using Maker = std::function<QWidget *(const QVariantMap &arguments)>;

    static bool add(const QString &className, Maker maker);  // false when already there
    static QWidget *make(const QString &className, const QVariantMap &arguments = {});
    static bool contains(const QString &className);
};

}  // namespace shell

#define KW_CLASS_REGISTRY_CONCAT2(a, b) a##b
#define KW_CLASS_REGISTRY_CONCAT(a, b) KW_CLASS_REGISTRY_CONCAT2(a, b)
// NAME is the key the shell and the server ask for; CLASS the screen it makes.
#define KW_REGISTER_CLASS(CLASS, NAME)                                                           \
    namespace {                                                                                  \
    [[maybe_unused]] const bool KW_CLASS_REGISTRY_CONCAT(kwClassRegistered_, __COUNTER__) =      \
        ::shell::ScreenFactory::add(QStringLiteral(NAME),                                        \
                                    []() -> ::platform::ViewController * { return new CLASS; }); \
    }

#define KW_REGISTER_VIEW(NAME, ...)                                                     \
    namespace {                                                                         \
    [[maybe_unused]] const bool KW_CLASS_REGISTRY_CONCAT(kwViewRegistered_, __COUNTER__) = \
        ::shell::ViewFactory::add(QStringLiteral(NAME), __VA_ARGS__);                   \
    }

#pragma once

#include <QWidget>

// Views carry a number, as on the phone: popups keep themselves open when a touch lands on a
// view tagged 100, and owners find a popup again by its tag.
namespace foundation::ui::viewTag {

inline constexpr int kKeepOpen = 100;

inline int tag(const QWidget *view)
{
    return view ? view->property("kwTag").toInt() : 0;
}
inline void setTag(QWidget *view, int tag)
{
    view->setProperty("kwTag", tag);
}
// The first view below `root` (or `root` itself) with the tag; none when there is no such view.
inline QWidget *viewWithTag(QWidget *root, int tag)
{
    if (!root) {
        return nullptr;
    }
    if (foundation::ui::viewTag::tag(root) == tag) {
        return root;
    }
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (foundation::ui::viewTag::tag(child) == tag) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace foundation::ui::viewTag

#pragma once

// What the article list and the comment list build alike: the list view over the grey
// background, and the empty state (a picture over a line of text) that stands in its place.

#include "foundation/ui/Kit.h"

#include <QString>

class QColor;
class QListView;
class QVBoxLayout;
class QWidget;

namespace articles {

using foundation::ui::kit::fill;

// A list view without frame, scroll bars or selection, named `name`.
QListView *plainList(const QString &name, QWidget *parent);

// The empty state named `name`: the disappointed face 50 points from the top; its caller adds
// the words under it to `column` and a stretch after them.
struct EmptyState
{
    QWidget *view = nullptr;
    QVBoxLayout *column = nullptr;
};
EmptyState emptyState(const QString &name, QWidget *parent);

}  // namespace articles

/*
 * Builds the pieces the article and comment lists share: a bare list view painted over the app
 * background colour, and an empty-state panel holding the disappointed face, to which the caller
 * adds its own text.
 */
#include "articles/ListParts.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace articles {

namespace style = foundation::style;

QListView *plainList(const QString &name, QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // The rows are painted on the list's own face, its base colour.
    QPalette palette = list->palette();
    // Without this the list would show the palette's default base colour instead of the
    // background.
    palette.setColor(QPalette::Base, style::background());
    list->setPalette(palette);
    return list;
}

EmptyState emptyState(const QString &name, QWidget *parent)
{
    EmptyState empty;
    empty.view = new QWidget(parent);
    empty.view->setObjectName(name);
    fill(empty.view, style::color(style::kEmptyFill));
    empty.column = new QVBoxLayout(empty.view);
    // The face sits 50 points from the top, and the caller's text follows it 20 points lower.
    empty.column->setContentsMargins(0, 50, 0, 0);
    empty.column->setSpacing(20);
    auto *picture = new QLabel(empty.view);
    picture->setPixmap(foundation::images::imageNamed(QStringLiteral("失望表情@3x")));
    picture->setFixedSize(100, 100);
    picture->setScaledContents(true);
    // Kept centred horizontally; the caller's stretch keeps the face and text at the top.
    empty.column->addWidget(picture, 0, Qt::AlignHCenter);
    return empty;
}

}  // namespace articles

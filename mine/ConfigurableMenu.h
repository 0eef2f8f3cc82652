#pragma once

// The menu of the configurable me page: the built-in rows, the rows rebuilt from the server's
// function list, the subtitle that an in-app push gives a row, and what a tap on a row does.

#include "mine/MineApi.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace mine::menu {

struct Item
{
    QString image;      // a shipped picture (built-in rows)
    QString imageNew;   // a picture address (server rows)
    QString name;
    QString subTitle;
    QString controller; // a screen's class name, "tailFriend" (the share) or ""
    QString eventName;
    bool mark = false;  // a row from the server
    QString pushId;
    QString linkMode;
    QString url;
    bool hasUrl = false;
};

// The header row and the six built-in rows.
Item headerItem(bool builtIn);
QList<Item> builtInRows();
// The rows of the function records, in the server's order (class names from the shipped
// function-id table).
QList<Item> rowsFromFunctions(const QVariantList &records);
// The row's subtitle after the pushes: the subtitle of the last push whose id equals the row's.
QString subtitle(const Item &item, const QList<api::PushRecord> &pushes);

struct Tap
{
    enum class Kind { Nothing, WebPage, Screen, Share };
    Kind kind = Kind::Nothing;
    QString target;  // the address or the class name
    QString title;
    QString eventName;
};
Tap tapAction(const Item &item);

}  // namespace mine::menu

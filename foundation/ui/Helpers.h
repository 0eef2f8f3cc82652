#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <optional>

// Small helpers shared by the screens.
namespace foundation::helpers {

QImage imageWithColor(const QColor &color);  // 1 × 1
QString getImagePath();                      // caches folder + "/SplashImage/"
bool imagePathIsExist(const QString &path);
QString changePhoneNumberToSecureWithPhoneNumber(const QString &phone);
QRectF returnFrameOfCalendarDependOnWindowFrame(const QRectF &windowFrame);
// Screen class name for an app-function id, from the shipped "APPID.plist".
std::optional<QString> controllerNameMatchWithAppID(const QString &appId);
// True when location services are on and the client's permission is undecided or granted;
// otherwise an alert tells the user to switch them on, and false.
bool checkOpenLocationService();
// The date `cycle` weeks after `start` (a time stamp in milliseconds, as a number or numeric
// text), counted in calendar weeks.
QDateTime endDate(const QVariant &start, int cycle);

}  // namespace foundation::helpers

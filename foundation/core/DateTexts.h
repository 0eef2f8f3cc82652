#pragma once

#include <QDateTime>
#include <QString>

// Chat time texts and relative-time texts of dates, and millisecond time stamps. "Now", the time
// zone and the locale come from foundation::dates::DeviceClock.
namespace foundation::dates {

// The time label of the conversation list and of the chat: a clock time for today (and the
// first hour after midnight), a yesterday pattern for the previous calendar day, else the
// full date; on a 12-hour clock the part of the day is named.
QString formattedTime(const QDateTime &date);
// A value above 140000000000 is milliseconds, anything else seconds.
QDateTime dateWithTimeIntervalInMilliSecondSince1970(double timeInterval);
QString formattedTimeFromTimeInterval(qint64 milliseconds);
double timeIntervalSince1970InMilliSecond(const QDateTime &date);

// "刚刚", "5分钟前", ..., a day for the last year, "2年前".
QString timeIntervalDescription(const QDateTime &date);
// A 12-hour day-and-time text: "下午3:05", "昨天 下午3:05", "星期一 下午3:05", or the full
// date.
QString minuteDescription(const QDateTime &date);
// "ago" texts for the first six hours, then today's or yesterday's clock time, else the date.
QString formattedDateDescription(const QDateTime &date);

// The client's wording under "NSDateCategory.text1" ... "NSDateCategory.text14"; "" for an
// unknown key.
QString localizedText(int number);

}  // namespace foundation::dates

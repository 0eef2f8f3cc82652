#pragma once

// A teaching plan as the editor holds it: a titled, ordered list of lessons, each with a title
// and an ordered list of teaching contents. Content objects that came from the server are kept
// whole (every key, every value type) and written back exactly as they came; only contents the
// editor builds itself have the eleven known keys, all texts. The JSON of it lives in PlansApi.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace plans {

// One lesson ("讲"). `teachId` is empty for a lesson added here and not stored yet.
struct Lesson
{
    QString teachId;
    QString teachName;
    QList<QVariantMap> courses;  // content objects, as received or as built

    bool hasContent() const { return !courses.isEmpty(); }
};

struct PlanDocument
{
    QString planId;
    QString planTitle;
    QList<Lesson> teaches;
    bool hasTeaches = false;  // the document carried a "teaches" list (an empty one included)
};

// One teachable item of a unit as the contents list shows it, with its tick.
struct CourseContent
{
    QString courseHour;
    QString courseId;
    QString courseName;
    QString url;
    QString subTitle;
    bool isSelected = false;
};

// The textbook and unit a lesson's contents come from, as the contents screen hands them back;
// a value it does not know stays null (and is written as "" into a content object).
struct UnitChoice
{
    QString gradeId, gradeName;
    QString versionId, versionName;
    QString volumeId, volumeName;
    QString unitId, unitName;
};

// A row of the textbook and level lists, or of the unit list: what it shows and its id.
struct ListRow
{
    QString name;
    QString id;
};

}  // namespace plans

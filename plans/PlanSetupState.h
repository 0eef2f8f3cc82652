#pragma once

// The textbook and level choices that the plan screens hand to one another. The pickers write
// into it and the screen that asked reads it when it comes back into view. Two sets live side
// by side because two screens start the picker chain: the plain set belongs to the plan's set-up
// (the student's textbook and level), the set ending in "1" to the contents of one lesson,
// where another textbook may be picked for that lesson. `jump` names the screen (by its
// registered class name) at which the chain of textbook pickers ends.
//
// Ids are kept as the server's rows carry them (as text) and sent back so. A pick clears the
// later links of its own set (a grade its version and volume, a version its volume): what the
// set-up shows is what it passes on.

#include <QString>

namespace plans {

class PlanSetupState final
{
public:
    static PlanSetupState &shared();

    QString gradeName, versionName, volumeName, studentLevelName;
    QString gradeId, versionId, volumeId, studentLevelId;
    QString jump;
    QString gradeName1, versionName1, volumeName1, studentLevelName1;
    QString gradeId1, versionId1, volumeId1;

    // The plain set back to nothing (a new set-up, or an existing plan opened by its id); the
    // "1" set and `jump` stay.
    void clearPlainSet();
    // The "1" set back to nothing (a lesson's contents finished or given up).
    void clearLessonSet();
    // Everything (a fresh root).
    void reset() { *this = PlanSetupState(); }

    // "%@_%@_%@" of the plain grade, version and volume ids: the student's textbook as the
    // unit list asks for it.
    QString studentInfoKey() const;
    // "%@-%@-%@" of the plain names once all three ids are set; empty before.
    QString textbookText() const;
    bool hasTextbook() const;

    // The names of the two ends of the chain.
    static constexpr const char *kSetupScreen = "KWSetTeachingPlanViewController";
    static constexpr const char *kLessonContentsScreen = "KWTeachingContentViewController";
    // Which set a picker chain writes.
    static constexpr const char *kPlainSet = "teachingPlanDetailVC";
    static constexpr const char *kLessonSet = "teachingContentVC";

private:
    PlanSetupState() = default;
};

}  // namespace plans

/*
 * Holds the single shared set-up state and registers its full reset with the Features layer of the
 * shared state. It also builds the textbook key and the display text from the plain set.
 */
#include "plans/PlanSetupState.h"

#include "platform/core/SharedState.h"

namespace plans {

namespace {
// Runs during static initialisation; the bool exists only to give the registration call a place to
// run.
const bool g_reset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Features, [] { PlanSetupState::shared().reset(); });
}

PlanSetupState &PlanSetupState::shared()
{
    static PlanSetupState state;
    return state;
}

void PlanSetupState::clearPlainSet()
{
    gradeId.clear();
    gradeName.clear();
    studentLevelId.clear();
    studentLevelName.clear();
    volumeId.clear();
    volumeName.clear();
    versionId.clear();
    versionName.clear();
}

void PlanSetupState::clearLessonSet()
{
    gradeId1.clear();
    gradeName1.clear();
    versionId1.clear();
    versionName1.clear();
    volumeId1.clear();
    volumeName1.clear();
}

QString PlanSetupState::studentInfoKey() const
{
    // Grade "7", version "12" and volume "40" give "7_12_40"; with no ids the result is "__".
    return gradeId + QLatin1Char('_') + versionId + QLatin1Char('_') + volumeId;
}

bool PlanSetupState::hasTextbook() const
{
    return !gradeId.isEmpty() && !versionId.isEmpty() && !volumeId.isEmpty();
}

QString PlanSetupState::textbookText() const
{
    if (!hasTextbook())
        return QString();
    // The names are joined only after hasTextbook, so a half-finished pick gives an empty text
    // instead of dangling dashes.
    return gradeName + QLatin1Char('-') + versionName + QLatin1Char('-') + volumeName;
}

}  // namespace plans

#pragma once

// How the order screens open the teaching-plan screens: by their class names through the
// screen factory, handing over what each needs through a small typed interface that the plan
// screens implement. A name that nothing registered opens nothing: the caller's screen stays
// as it is and the missing name is logged.
//
//   plans::openPlanSetup(nav, hours, studentId, orderId, [] { hide the custom tab bar; });

#include <QString>
#include <functional>

namespace platform {
class NavigationController;
}

namespace plans {

// The set-up screen of a plan for an order that has none ("KWSetTeachingPlanViewController").
class PlanSetupInput
{
public:
    virtual ~PlanSetupInput() = default;
    virtual void setCourseCardHour(const QString &hours) = 0;
    virtual void setStudentId(const QString &studentId) = 0;
    virtual void setOrdStr(const QString &orderId) = 0;
};

// The editor of an existing plan ("KWCustomTeachingPlanViewController").
class PlanEditorInput
{
public:
    virtual ~PlanEditorInput() = default;
    virtual void setPlanId(const QString &planId) = 0;
    // 2: the plan is opened to be looked at.
    virtual void setNFromMark(int mark) = 0;
};

inline constexpr const char *kPlanSetupScreen = "KWSetTeachingPlanViewController";
inline constexpr const char *kPlanEditorScreen = "KWCustomTeachingPlanViewController";

// Pushes the screen (animated, hiding the bottom bar) after `beforePush`; false when there is no
// such screen to push.
bool openPlanSetup(platform::NavigationController *nav, const QString &hours,
                   const QString &studentId, const QString &orderId,
                   const std::function<void()> &beforePush = {});
bool openPlanEditor(platform::NavigationController *nav, const QString &planId,
                    const std::function<void()> &beforePush = {});

}  // namespace plans

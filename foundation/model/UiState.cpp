/*
 * Holds the single UiState instance and hooks its reset into the foundation layer's shared-state
 * resets.
 */
#include "foundation/model/UiState.h"

#include "platform/core/SharedState.h"

namespace foundation::model {

namespace {
// The constant exists only so the registration runs during static initialization.
const bool g_uiStateReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Foundation, [] { UiState::shared().reset(); });
}  // namespace

UiState &UiState::shared()
{
    static UiState instance;  // thread-safe first call
    return instance;
}

void UiState::reset()
{
    m_nav = nullptr;
    m_mydelegate = nullptr;
    m_navCenter = nullptr;
    m_tokenidStr = QString();
    m_codeStr = QString();
    m_selectLessons.reset();
    m_isShowBool.store(false);
    m_isShowPlanBool.store(false);
    m_isShowCheckVersion.store(false);
    m_teacherBasicInfo.reset();
}

}  // namespace foundation::model

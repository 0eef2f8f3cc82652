/*
 * Holds one KWUserData for the whole process. reset clears every pointer, text, index, flag and
 * held model back to empty.
 */
#include "foundation/model/KWUserData.h"

KWUserData &KWUserData::sharedUserData()
{
    static KWUserData instance;  // thread-safe first call
    return instance;
}

void KWUserData::reset()
{
    m_nav = nullptr;
    m_mydelegate = nullptr;
    m_navCenter = nullptr;
    m_tokenidStr = QString();
    m_codeStr = QString();
    m_textStr = QString();
    m_nIndex.store(0);
    m_selectLessons.reset();
    m_isShowBool.store(false);
    m_isShowPlanBool.store(false);
    m_isShowCheckVersion.store(false);
    m_teacherBasicInfomation.reset();
}

#pragma once

#include "foundation/model/SelectedLessons.h"
#include "foundation/model/TeacherBasicInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

namespace foundation::model {

// Short-lived values that screens hand to each other and to the application delegate: the
// navigation controller of the tab shown last, the main tab controller, the captcha id and
// code, the hours chosen for an order and three flags. Nothing is kept on
// disk; every field starts empty, zero or false at each launch.
//
// Everyone but the popup thread uses it on the main thread; the popup thread reads
// `isShowBool`, which (like the other flags) is read and written whole.
// The navigation controllers and the tab controller are held weakly: a controller that is gone
// reads as none.
class UiState final
{
public:
    static UiState &shared();

    QObject *nav() const { return m_nav; }
    void setNav(QObject *nav) { m_nav = nav; }
    QObject *mydelegate() const { return m_mydelegate; }
    void setMydelegate(QObject *tabController) { m_mydelegate = tabController; }
    QObject *navCenter() const { return m_navCenter; }
    void setNavCenter(QObject *nav) { m_navCenter = nav; }

    // Typed views of the references, for callers that know the class.
    template <class T>
    T *navAs() const
    {
        return qobject_cast<T *>(m_nav.data());
    }
    template <class T>
    T *mydelegateAs() const
    {
        return qobject_cast<T *>(m_mydelegate.data());
    }
    template <class T>
    T *navCenterAs() const
    {
        return qobject_cast<T *>(m_navCenter.data());
    }

    // Texts: a null QString is "no value".
    QString tokenidStr() const { return m_tokenidStr; }
    void setTokenidStr(const QString &text) { m_tokenidStr = text; }
    QString codeStr() const { return m_codeStr; }
    void setCodeStr(const QString &text) { m_codeStr = text; }

    std::shared_ptr<SelectedLessons> selectLessonsModel() const { return m_selectLessons; }
    void setSelectLessonsModel(std::shared_ptr<SelectedLessons> model)
    {
        m_selectLessons = std::move(model);
    }

    bool isShowBool() const { return m_isShowBool.load(); }
    void setIsShowBool(bool showing) { m_isShowBool.store(showing); }
    bool isShowPlanBool() const { return m_isShowPlanBool.load(); }
    void setIsShowPlanBool(bool on) { m_isShowPlanBool.store(on); }
    bool isShowCheckVersion() const { return m_isShowCheckVersion.load(); }
    void setIsShowCheckVersion(bool due) { m_isShowCheckVersion.store(due); }

    std::shared_ptr<TeacherBasicInfo> teacherBasicInfo() const { return m_teacherBasicInfo; }
    void setTeacherBasicInfo(std::shared_ptr<TeacherBasicInfo> model)
    {
        m_teacherBasicInfo = std::move(model);
    }

    // Back to the launch state (tests; nothing in the client resets it).
    void reset();

private:
    UiState() = default;

    QPointer<QObject> m_nav;
    QPointer<QObject> m_mydelegate;
    QPointer<QObject> m_navCenter;
    QString m_tokenidStr;
    QString m_codeStr;
    std::shared_ptr<SelectedLessons> m_selectLessons;
    std::atomic<bool> m_isShowBool{false};
    std::atomic<bool> m_isShowPlanBool{false};
    std::atomic<bool> m_isShowCheckVersion{false};
    std::shared_ptr<TeacherBasicInfo> m_teacherBasicInfo;
};

}  // namespace foundation::model

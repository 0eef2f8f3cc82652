#pragma once

// A teacher's public home page, full screen under a hidden navigation bar. The page may ask to
// close the screen, to share (title, text, link, id, callback, picture) or to open the sign-in
// screen, which brings the teacher back to the same teacher's page. The client asks for the
// teacher's detail when it builds the page and for the follow state after every finished load,
// and reports the share's analytics events.

#include "foundation/net/Api.h"
#include "mine/web/CheckedPageScreen.h"
#include "shell/ScreenInputs.h"

#include <memory>

namespace foundation::model {
class TeacherSummary;
}

namespace mine::web {

class TeacherHomePageScreen : public CheckedPageScreen, public shell::TeacherPageInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TeacherDetainH5ViewController"); }

    explicit TeacherHomePageScreen(QWidget *parent = nullptr);
    ~TeacherHomePageScreen() override;

    void setTeacherModel(std::shared_ptr<foundation::model::TeacherSummary> teacher) override;
    // Back in the page's history, else "我的主页_返回" and out, as the page's own "‹ 返回".
    void backToBeforeView() override;
    std::shared_ptr<foundation::model::TeacherSummary> teacherModel() const { return m_teacher; }
    void setIsShowToolbar(bool show) override { m_isShowToolbar = show; }
    bool isShowToolbar() const { return m_isShowToolbar; }
    // The follow state of the last follow-state reply.
    bool isFollowing() const { return m_following; }

    // The page's address for a teacher: "@" + "do/jobteacher/teacherinfo/" with the teacher, the
    // empty "lon" and "lat", the token (only on the marketplace's own pages) and the version.
    static QString addressFor(const QString &teacherId);

protected:
    QString assembleAddress() const override;
    BridgeCommands commands() const override { return BridgeCommands::TeacherPage; }
    bool hidesNavigationBar() const override { return true; }
    void built() override;
    void loadFinished() override;
    void closeCommand() override;
    std::function<platform::ViewController *()> again() const override;
    void shareBegan() override;
    void presentShare(const QString &title, const QString &text, const QString &link,
                      const QPixmap &picture) override;

private:
    std::shared_ptr<foundation::model::TeacherSummary> m_teacher;
    bool m_isShowToolbar = false;
    bool m_following = false;
    foundation::net::ApiCall m_detailCall;
    foundation::net::ApiCall m_followCall;
};

}  // namespace mine::web

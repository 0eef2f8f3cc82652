#pragma once

// What an opener hands to a screen of another library that it makes by class name
// (ScreenFactory): one small interface per kind of screen, implemented by the screen beside its
// platform::ViewController base. The opener asks for the interface and sets the values before
// the push; a screen made by that name that lacks the interface simply opens with its defaults.
//
//   platform::ViewController *page = ScreenFactory::make("KWWodeWebViewController");
//   if (auto *inputs = dynamic_cast<shell::WebPageInputs *>(page))
//       inputs->setUrl(link), inputs->setAtitle(title);

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QObject;

namespace foundation::model {
class TeacherSummary;
}

namespace shell {

// The in-app web page ("KWWodeWebViewController").
class WebPageInputs
{
public:
    virtual ~WebPageInputs() = default;
    // The page address; may hold "@" and the "#…#" template parameters.
    virtual void setUrl(const QString &url) = 0;
    virtual void setAtitle(const QString &title) = 0;
    // The text of the "分享" button's share.
    virtual void setADescription(const QString &description) = 0;
    // true hides the "分享" button.
    virtual void setIsShowShare(bool hidesShareButton) = 0;
};

// A teacher's public home page ("TeacherDetainH5ViewController").
class TeacherPageInputs
{
public:
    virtual ~TeacherPageInputs() = default;
    virtual void setTeacherModel(std::shared_ptr<foundation::model::TeacherSummary> teacher) = 0;
    virtual void setIsShowToolbar(bool show) = 0;
};

// The certification overview ("IsAuthenticateViewController").
class CertificationOverviewInputs
{
public:
    virtual ~CertificationOverviewInputs() = default;
    // 0 not certified, 1 certified, 2 under review, 3 failed.
    virtual void setIsAuthSuccess(int state) = 0;
    // "not_auth", "in_auth", "authed", "not_passed" or "".
    virtual void setAuthResult(const QString &result) = 0;
};

// The consultancy certification form ("ConsultancyCertViewController").
class ConsultancyFormInputs
{
public:
    virtual ~ConsultancyFormInputs() = default;
    // The state the opener knows: "in_auth" opens the submission under review, read only.
    virtual void setAuthResult(const QString &result) = 0;
};

// The teacher's evaluations ("NewMyEvaluationViewController").
class EvaluationsInputs
{
public:
    virtual ~EvaluationsInputs() = default;
    // The teacher's average score, out of ten as the marketplace gives it.
    virtual void setScoreNum(double score) = 0;
    virtual void setSnratingNum(const QString &count) = 0;
};

// The teacher's articles ("KWArticleListViewController").
class ArticleListInputs
{
public:
    virtual ~ArticleListInputs() = default;
    // The consultancy certification state; only "authed" lets the teacher write.
    virtual void setAutoType(const QString &authType) = 0;
};

// The sign-in screen ("KWLoginViewController").
class SignInInputs
{
public:
    virtual ~SignInInputs() = default;
    // Where the teacher was going when the sign-in was asked for: run once, after a sign-in on
    // this screen has succeeded and the main screen it leads to stands.
    virtual void setAfterSignIn(std::function<void()> next) = 0;
};

// The messages tab's root ("KWLianxirenViewController"), whose two pages are the conversations
// and the contacts.
class MessagesTabInputs
{
public:
    virtual ~MessagesTabInputs() = default;
    // Shows the contacts (true) or the conversations (false), as its switch does.
    virtual void showContacts(bool contacts) = 0;
};

// The phone change popup ("ModifyPhoneViewController"), shown through the popup presenter over
// the screen that opened it. It has the new number checked by SMS code and hands it back; it
// never closes itself but asks its presenter to, after a verified number and after "取消".
class PhoneChangeInputs
{
public:
    virtual ~PhoneChangeInputs() = default;
    // Once `presenter` is gone the popup calls neither function.
    virtual void setPresenter(QObject *presenter, std::function<void(const QString &phone)> phoneChosen,
                              std::function<void()> close) = 0;
};

// The order-acceptance screen ("TSetLessonsViewController").
class OrderAcceptanceInputs
{
public:
    virtual ~OrderAcceptanceInputs() = default;
    // The order the teacher is about to accept, given before the screen is pushed.
    virtual void setWithOrder(const QString &orderId) = 0;
};

// The chat with one party ("ChatViewController").
class ChatInputs
{
public:
    virtual ~ChatInputs() = default;
    // The other party's account and whether it is a group; set before the chat loads.
    virtual void setChatter(const QString &chatter, bool isGroup) = 0;
    // The other party's profile that the chat's messages carry ("tag_avatar", "tag_nickname",
    // "tag_gender", "tag_role", …).
    virtual void setExtDict(const QVariantMap &extDict) = 0;
};

}  // namespace shell

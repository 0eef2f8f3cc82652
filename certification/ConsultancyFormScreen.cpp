/*
 * Edits the consultancy certification: agency, level, skills and introduction, one row each. A tap
 * on a row opens that row's chooser, whose result comes back as a notification ("agency", "major",
 * "good", "profile") that sets the fields and redraws the row. 提交 checks for the first missing
 * field, then sends the submission. On acceptance it keeps a local copy and returns to the opener
 * marked "in_auth". When under review, the form shows that kept copy read-only, with no submit
 * button and no observers.
 */
#include "certification/ConsultancyFormScreen.h"

#include "certification/LevelPickerScreens.h"
#include "certification/OrganizationSearchScreen.h"
#include "certification/SkillsScreens.h"
#include "certification/Submissions.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace certification {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using platform::Notification;

const QString ConsultancyFormScreen::kHeaderText =
    QStringLiteral("完善基本资料后可接受学生及家长咨询,增加曝光度。   ");
const QString ConsultancyFormScreen::kUnderReviewText =
    QStringLiteral("咨询认证审核中，审核结束前不能再次提交。");

namespace {
// What a row keeps for its title, margins and arrow.
constexpr int kValueInset = 150;
}  // namespace

ConsultancyFormScreen::ConsultancyFormScreen(QWidget *parent) : BaseScreen(parent) {}

void ConsultancyFormScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("jibenziliao_enter", "基本资料_进入");
    profile::setScreenTitle(this, QStringLiteral("咨询认证"));
    // Read once here to choose the layout. refreshRow and chooseRow ask again each time they run.
    const bool underReview = isUnderReview();
    if (!underReview)
        m_submit = setRightButton(QStringLiteral("提交"), style::white());

    // The rows scroll: read only, a long submission shows whole.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("consultancyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = kit::label(underReview ? kUnderReviewText : kHeaderText, kit::TextRole::Caption);
    m_header->setFont(style::systemFont(13));
    m_header->setFixedHeight(50);
    m_header->setContentsMargins(style::kMargin, 0, 0, 0);
    column->addWidget(m_header);
    const QStringList titles = {QStringLiteral("服务机构"), QStringLiteral("专业级别"),
                                QStringLiteral("个人擅长"), QStringLiteral("教师简介")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *row = new kit::ValueRow(titles.at(i));
        row->valueLabel()->setFont(style::systemFont(13));
        // A long value ends in "…" inside the row instead of widening it.
        row->valueLabel()->setMaximumWidth(platform::Device::screenSizePoints().width() - kValueInset);
        connect(row, &kit::ValueRow::clicked, this, [this, i] { chooseRow(i); });
        // Under review the rows show the submission whole, for the teacher to read what was
        // sent, and open nothing.
        row->setArrowVisible(!underReview);
        row->setValueWrapped(underReview);
        column->addWidget(row);
        m_rows.append(row);
    }
    column->addStretch(1);
    if (underReview) {
        const QString teacherId =
            foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id"));
        // When nothing is kept for this teacher, the rows stay empty.
        if (const auto submitted = submissions::consultancy(teacherId)) {
            m_agency = submitted->agency;
            m_major = submitted->major;
            m_title = submitted->title;
            m_rank = submitted->rank;
            m_goods = submitted->goods;
            m_profile = submitted->profile;
        }
    } else {
        // Observers are added only when the form can be edited. They are removed on acceptance and
        // on going back.
        addObservers();
    }
    // Every row is drawn once from the fields as they stand after loading.
    for (int i = 0; i < m_rows.size(); ++i)
        refreshRow(i);
}

void ConsultancyFormScreen::addObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("agency"), this, [this](const Notification &n) {
        m_agency = api::readAgencyChoice(n.userInfo);
        refreshRow(0);
    });
    center.addObserver(QStringLiteral("major"), this, [this](const Notification &n) {
        const api::LevelChoice level = api::readLevelChoice(n.userInfo);
        m_major = level.major;
        m_title = level.title;
        m_rank = level.rank;
        refreshRow(1);
    });
    center.addObserver(QStringLiteral("good"), this, [this](const Notification &n) {
        // A later choice replaces the earlier one whole: the "most" skills, then the "better".
        const api::SkillsChoice skills = api::readSkillsChoice(n.userInfo);
        // The two lists are joined, "most" first, replacing whatever skills were held before.
        m_goods = skills.most + skills.better;
        refreshRow(2);
    });
    center.addObserver(QStringLiteral("profile"), this, [this](const Notification &n) {
        m_profile = api::readIntroductionChoice(n.userInfo);
        refreshRow(3);
    });
}

void ConsultancyFormScreen::refreshRow(int index)
{
    kit::ValueRow *row = m_rows.value(index);
    if (!row)
        return;
    QString value;
    switch (index) {
    case 0:
        value = m_agency.agencyName;
        break;
    case 1:
        // Shown only once a major is chosen, as "major-title-rank". An empty title or rank leaves
        // its dash in place, as in "X--".
        if (!m_major.majorName.isEmpty())
            value = QStringLiteral("%1-%2-%3").arg(m_major.majorName, m_title.titleName, m_rank.rankName);
        break;
    case 2: {
        QStringList names;
        for (const ChosenSkill &good : std::as_const(m_goods))
            names << good.label();
        // The skill labels are separated by two spaces.
        value = names.join(QStringLiteral("  "));
        break;
    }
    case 3:
        value = m_profile;
        break;
    }
    // Cut at whole characters: an emoji is kept or dropped whole, never halved. A submission
    // under review is read whole.
    const int room = platform::Device::screenSizePoints().width() - kValueInset;
    // The elision width matches the label's maximum width set in viewDidLoad. Under review the
    // full text is set, and the label wraps it.
    row->setValue(isUnderReview() ? value
                                  : QFontMetrics(row->valueLabel()->font()).elidedText(value, Qt::ElideRight, room));
    // The full value stays readable as the accessible name and the tooltip, even when the shown
    // text is cut.
    row->valueLabel()->setAccessibleName(value);
    row->valueLabel()->setToolTip(value);
}

void ConsultancyFormScreen::chooseRow(int index)
{
    platform::NavigationController *nav = navigationController();
    // With no navigation controller, or under review, a tap opens nothing.
    if (!nav || isUnderReview())
        return;
    switch (index) {
    case 0:
        platform::reportEvent("jibenziliao_fuwujigou_click", "基本资料_服务机构_点击");
        // The organization search gets no return target. Its choice comes back only through the
        // "agency" notification.
        nav->pushViewController(new OrganizationSearchScreen, true);
        break;
    case 1: {
        platform::reportEvent("jibenziliao_zhuanyejibie_click", "基本资料_专业级别_点击");
        auto *majors = new MajorPickerScreen;
        majors->setReturnTo(this);
        nav->pushViewController(majors, true);
        break;
    }
    case 2: {
        platform::reportEvent("jibenziliao_gerenshanchang_click", "基本资料_个人擅长_点击");
        auto *skills = new BestSkillsScreen;
        skills->setReturnTo(this);
        nav->pushViewController(skills, true);
        break;
    }
    case 3:
        platform::reportEvent("jibenziliao_jiaoshijianjie_click", "基本资料_教师简介_点击");
        // The introduction screen is opened by its registered name.
        profile::pushRegisteredScreen(nav, QStringLiteral("personalLntroductionViewController"));
        break;
    default:
        break;
    }
}

// The checks run in row order, and only the first missing field's message is returned. An empty
// string means the form is complete. An id of 0 counts as not chosen.
QString ConsultancyFormScreen::firstMissing() const
{
    if (m_agency.agencyId == 0)
        return QStringLiteral("请填写服务机构");
    // The title and the rank come only together with the major.
    if (m_major.majorId == 0)
        return QStringLiteral("请填写专业级别");
    if (m_goods.isEmpty())
        return QStringLiteral("请填写个人擅长");
    if (m_profile.isEmpty())
        return QStringLiteral("请填写个人简介");
    return {};
}

ConsultancySubmission ConsultancyFormScreen::submission() const
{
    ConsultancySubmission s;
    s.teacherId = foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id"));
    s.authTypeId = 1;
    s.agencyId = m_agency.agencyId;
    s.majorId = m_major.majorId;
    s.titleId = m_title.titleId;
    s.rankId = m_rank.rankId;
    s.goods = m_goods;
    s.profile = m_profile;
    return s;
}

void ConsultancyFormScreen::completeButtonAction()
{
    // Does nothing under review (no button) or while a call is pending, so a second tap never
    // sends twice.
    if (!m_submit || m_call.isPending())
        return;
    // Off from the tap until the checks fail or the reply comes.
    m_submit->setEnabled(false);
    if (!checkNetwork()) {
        m_submit->setEnabled(true);
        return;
    }
    const QString missing = firstMissing();
    if (!missing.isEmpty()) {
        foundation::hud::showError(missing, this);
        m_submit->setEnabled(true);
        return;
    }
    foundation::ui::showLoading(this);
    platform::reportEvent("jibenziliao_tijiao_click", "基本资料_提交_点击");
    // The call is held in m_call, which keeps later taps out until it ends; its reply goes to
    // answered.
    m_call = api::submitConsultancy(submission(), [this](const api::ApiResult &r) { answered(r); });
}

void ConsultancyFormScreen::answered(const api::ApiResult &result)
{
    foundation::ui::hideLoading(this);
    // The button comes back on whatever the reply.
    m_submit->setEnabled(true);
    switch (api::readSubmission(result)) {
    case api::Submission::Accepted:
        // Kept under the teacher's id, so the form opened while under review shows exactly what
        // was sent.
        submissions::keepConsultancy(submission().teacherId,
                                   {m_agency, m_major, m_title, m_rank, m_goods, m_profile});
        foundation::hud::showSuccess(QStringLiteral("提交成功"));
        // The observers go before leaving, so no later notification reaches this form.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        backToOpener();
        break;
    case api::Submission::Refused:
        // The reply's own words are not shown.
        foundation::hud::showError(QStringLiteral("提交失败"), this);
        break;
    case api::Submission::NoReply:
        // No reply: nothing is shown, and the form stays open for another try.
        break;
    }
}

void ConsultancyFormScreen::backToOpener()
{
    auto *nav = navigationController();
    if (!nav)
        return;
    const QList<platform::ViewController *> stack = nav->viewControllers();
    const qsizetype at = stack.indexOf(this);
    // The opener is the screen directly beneath. If the form is at the root (index 0) or not on
    // the stack (−1), nothing is popped.
    platform::ViewController *opener = at > 0 ? stack.at(at - 1) : nullptr;
    if (!opener)
        return;
    // The screen the form was opened from (the certification overview, the article list) shows
    // the certification under review from now on, as the marketplace has it.
    const QString underReview = QStringLiteral("in_auth");
    // Both casts are tried, so an opener that has both inputs gets both updates.
    if (auto *overview = dynamic_cast<shell::CertificationOverviewInputs *>(opener))
        overview->setAuthResult(underReview);
    if (auto *list = dynamic_cast<shell::ArticleListInputs *>(opener))
        list->setAutoType(underReview);
    // Pops every screen above the opener, this form included.
    nav->popToViewController(opener, true);
}

void ConsultancyFormScreen::backToBeforeView()
{
    platform::reportEvent("jibenziliao_back", "基本资料_返回");
    // The observers go before leaving, the same as on acceptance.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    BaseScreen::backToBeforeView();
}

KW_REGISTER_CLASS(ConsultancyFormScreen, "ConsultancyCertViewController")

}  // namespace certification

/*
 * Runs the achievements list screen: an add button, a hint, the list, and a footer shown only
 * while the list is empty. Every appearance and every shangchu2 notification refetches the whole
 * list through the model, and each loaded page updates the stored count and switches between list
 * and footer. A tap on a row's delete pill goes through a confirmation alert to
 * deleteButtonAction, which removes the row at once and sends the delete; deleteAnswered then
 * refetches or shows the error.
 */
#include "profile/AchievementsScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollIndicator.h"
#include "profile/AddAchievementScreen.h"
#include "profile/ProfileApi.h"
#include "profile/ProfileUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace hud = foundation::hud;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// One answer holds the whole list.
constexpr int kWholeList = 100000;

// Height is 20 per line, and wrapping is turned on only for more than one line.
QLabel *explanation(const QString &text, int lines)
{
    auto *l = kit::label(text, kit::TextRole::Secondary);
    l->setWordWrap(lines > 1);
    l->setFixedHeight(lines * 20);
    return l;
}

}  // namespace

AchievementsScreen::AchievementsScreen(QWidget *parent) : BaseScreen(parent) {}

void AchievementsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("教学成果"));
    platform::Analytics::shared().event(QStringLiteral("tianjiajiaoxuechenguo_enter"),
                                        QStringLiteral("添加教学成果_进入"));
    // setNextStep must be called before the view loads, or the next button is never made.
    if (m_nextStep)
        m_next = setRightButton(QStringLiteral("下一步"), foundation::style::white());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The add button across a white band.
    auto *band = new QWidget(this);
    fillWith(band, style::white());
    auto *bandLine = new QHBoxLayout(band);
    bandLine->setContentsMargins(0, 0, 0, 0);
    m_add = kit::button(QStringLiteral("添加教学成果"), kit::ButtonRole::Plain, band);
    m_add->setFixedHeight(44);
    m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_add->setIcon(platform::Images::icon(QStringLiteral("teacher_result_add")));
    bandLine->addWidget(m_add);
    column->addWidget(band);
    auto *least = kit::label(QStringLiteral("最少3条成果"), kit::TextRole::Secondary, this);
    least->setFont(style::systemFont(14));
    least->setContentsMargins(12, 5, 0, 0);
    least->setFixedHeight(25);
    column->addWidget(least);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (auto *nav = navigationController())
            nav->pushViewController(new AddAchievementScreen, true);
    });

    // The page number is ignored and every fetch asks for the whole list, so with the page size
    // set to kWholeList one answer fills the model as a single page.
    m_model = new AchievementListModel(
        [](int, foundation::net::ApiCallback done) { return api::achievements(std::move(done)); },
        [](const foundation::net::ApiResult &r) { return api::readAchievements(r); }, this);
    m_model->setPageSize(kWholeList);
    // Rows are described with the same text the delegate paints on the picture.
    m_model->setDescriber([](const Achievement &a) { return AchievementRowDelegate::shownTitle(a); });
    m_list = new QListView(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    platform::useThinScrollIndicator(m_list);
    m_list->setModel(m_model);
    m_delegate = new AchievementRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // The delegate only reports the row; confirmDelete asks before anything is removed.
    connect(m_delegate, &AchievementRowDelegate::deleteTapped, this,
            [this](int row) { confirmDelete(row); });
    column->addWidget(m_list, 1);

    // What the list is for, while it is empty.
    m_footer = new QWidget(this);
    fillWith(m_footer, style::white());
    auto *lines = new QVBoxLayout(m_footer);
    lines->setContentsMargins(12, 5, 12, 20);
    lines->setSpacing(5);
    lines->addWidget(explanation(QStringLiteral("教学成果用来展示教学中取得的成果包括但不限于"), 2));
    lines->addWidget(explanation(QStringLiteral("1,可上传锦旗或其他成果图片"), 1));
    lines->addWidget(explanation(QStringLiteral("2,可上传微信聊天截图"), 1));
    lines->addWidget(explanation(QStringLiteral("3,可上传QQ聊天截图"), 1));
    m_footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Hidden until an answer arrives; listLoaded shows it only when the list is empty.
    m_footer->hide();
    column->addWidget(m_footer);
    // It is the empty list's footer: right under where the rows would start, the rest of the
    // screen left blank below it.
    column->addStretch(0);

    connect(m_model, &AchievementListModel::pageLoaded, this, [this] { listLoaded(); });
    // Takes the overlay down once the first load ends, whatever its outcome. The flag keeps
    // hideLoading from running twice, since deleteAnswered checks the same flag.
    connect(m_model, &AchievementListModel::loadingFinished, this, [this] {
        if (m_loadingShown) {
            foundation::ui::hideLoading(this);
            m_loadingShown = false;
        }
    });

    // Until the first answer the list lies under the loading overlay.
    foundation::ui::showLoading(this);
    m_loadingShown = true;
    // A posted shangchu2 notification refetches the list, just as an appearance does.
    platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("shangchu2"), this, [this](const platform::Notification &) { addRequest(); });
}

void AchievementsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Each appearance refetches, so an achievement added on AddAchievementScreen shows once that
    // screen pops back here.
    addRequest();
}

void AchievementsScreen::addRequest()
{
    // When checkNetwork fails, no refresh is requested and the model keeps its rows.
    if (!checkNetwork())
        return;
    m_model->refresh();
}

void AchievementsScreen::listLoaded()
{
    const int count = m_model->rowCount();
    // Stored capped: 5 rows store 3, 2 rows store 2, and an empty list stores 0.
    foundation::model::SessionManager::shared().setUserInfoValue(QStringLiteral("achievenum"),
                                                                 std::min(count, 3));
    // The list and the empty-list footer take turns, so exactly one of them is visible.
    m_list->setVisible(count != 0);
    m_footer->setVisible(count == 0);
}

void AchievementsScreen::confirmDelete(int row)
{
    // While a delete is still waiting for the server, taps on other delete pills open no alert.
    if (m_delete.isPending())
        return;
    auto *alert = new platform::AlertController(QStringLiteral("确认删除吗？"), QString());
    alert->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Default,
                     [this, row] { deleteButtonAction(row); });
    alert->show();
}

void AchievementsScreen::deleteButtonAction(int row)
{
    // Rechecked because the list may have been refreshed while the alert was open, leaving the
    // captured row out of range.
    if (row < 0 || row >= m_model->rowCount() || m_delete.isPending())
        return;
    // The id is read before removeRowAt drops the record, and it goes to the server as it came.
    const QVariant id = m_model->row(row).ID;
    // The row leaves the list before the network check, so with no connection it is gone from view
    // until the next refresh.
    m_model->removeRowAt(row);
    if (!checkNetwork())
        return;
    m_delete = api::deleteAchievement(id, [this](const foundation::net::ApiResult &r) {
        deleteAnswered(r);
    });
}

void AchievementsScreen::deleteAnswered(const foundation::net::ApiResult &result)
{
    if (m_loadingShown) {
        foundation::ui::hideLoading(this);
        m_loadingShown = false;
    }
    // An unanswered call ends silently.
    if (!result.answered())
        return;
    // This answer refetches the list so it matches the server; any other answer shows its message.
    if (api::codeTextIs2001(result)) {
        addRequest();
        return;
    }
    hud::showError(result.msg, this);
}

void AchievementsScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    // More than two rows means at least three, as the hint under the add button asks.
    if (m_model->rowCount() > 2) {
        platform::Analytics::shared().event(QStringLiteral("tianjiajiaoxuechenguo_xiayibu_click"),
                                            QStringLiteral("添加教学成果_下一步_点击"));
        pushRegisteredScreen(navigationController(), QString::fromLatin1(kIdentityLastStepClass));
        return;
    }
    hud::showError(QStringLiteral("至少3条教学成果"));
}

void AchievementsScreen::backToBeforeView()
{
    // The event is sent before the base class leaves the screen.
    platform::Analytics::shared().event(QStringLiteral("tianjiajiaoxuechenguo_back"),
                                        QStringLiteral("添加教学成果_返回"));
    BaseScreen::backToBeforeView();
}

}  // namespace profile

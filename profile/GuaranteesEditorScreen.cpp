/*
 * Edits which of the ten fixed promises a teacher offers. viewDidLoad splits the starting
 * protection text into m_data, keeps a copy in m_contrast, builds one GuaranteeRow per kPromises
 * entry, and ticks the rows whose number is in m_data. Each tap toggles that number and refreshes
 * the ticks. A save runs through clickRightButton, which refuses an unchanged choice and asks for
 * confirmation, then confirmed, which joins the entries and sends them, then saveAnswered, which
 * on success posts kGuaranteesChanged and pops the screen. m_request blocks a second save while
 * one is pending.
 */
#include "profile/GuaranteesEditorScreen.h"
#include "foundation/ui/Style.h"

#include "foundation/core/NotificationNames.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "profile/GuaranteeRow.h"
#include "profile/ProfileUi.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace profile {

const GuaranteesEditorScreen::Promise GuaranteesEditorScreen::kPromises[kRowCount] = {
    {"tui.png", "退费:", "首次课不满意,全额退费"},
    {"shi.png", "试听:", "免费试听,满意再付款"},
    {"bao.png", "保障:", "学习过程中不满意,可随时退剩余学费"},
    {"hui.png", "优惠:", "选择该教师课程,可使用知屿为您提供的奖学金,代金券"},
    {"mian.png", "签约:", "该教师经过知屿严格资质审核面试试讲之后签约"},
    {"jiang.png", "讲义:", "选择该教师,每次课前可收到我们提供的专家讲义"},
    {"ti.png", "试题:", "选择该教师,您可使用我们为您提供的专业题库,真题资料"},
    {"xi.png", "分析:", "选择该教师,您将定期收到教师提供的学生学习情况分析报告"},
    {"shu.png", "成长:", "学生成长树,记录学生成长过程中的点点滴滴"},
    {"pei.png", "赔偿:", "如果教师无故旷课,可双倍课时费进行赔偿"},
};

GuaranteesEditorScreen::GuaranteesEditorScreen(QWidget *parent) : BaseScreen(parent) {}

void GuaranteesEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("教师保障"));
    m_save = setRightButton(QStringLiteral("保存"), foundation::style::white());

    // An empty text is one empty entry (it matches no row); a missing one is no entry.
    if (m_protection.isValid())
        m_data = platform::valueText(m_protection).split(QLatin1Char(','));
    // The snapshot is taken before any tap, so the save step can tell whether anything changed.
    m_contrast = m_data;

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < kRowCount; ++i) {
        auto *row = new GuaranteeRow(QString::fromUtf8(kPromises[i].icon),
                                     QString::fromUtf8(kPromises[i].word),
                                     QString::fromUtf8(kPromises[i].text));
        // The index is captured by value, so each row reports its own position in kPromises.
        connect(row, &GuaranteeRow::clicked, this, [this, i] { rowTapped(i); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll);
    refreshRows();
}

void GuaranteesEditorScreen::refreshRows()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setTicked(m_data.contains(QString::number(i)));
}

void GuaranteesEditorScreen::rowTapped(int index)
{
    const QString entry = QString::number(index);
    // removeAll also drops repeated copies, so a starting text of "2,2" loses both entries on one
    // tap.
    if (m_data.contains(entry))
        m_data.removeAll(entry);
    else
        m_data.append(entry);
    refreshRows();
}

void GuaranteesEditorScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    if (m_request.isPending())
        return;
    // The lists are compared in order. Starting from "3,1", unticking and then re-ticking row 3
    // gives ["1","3"], which counts as a change and goes on to the confirmation.
    if (m_data == m_contrast) {
        platform::AlertController::showMessage(QStringLiteral("提示"),
                                               QStringLiteral("您尚未修改任何信息,请返回确认!"));
        return;
    }
    auto *alert = new platform::AlertController(QStringLiteral("提示"), QStringLiteral("确定修改吗?"));
    alert->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Default,
                     [this] { confirmed(); });
    alert->show();
}

void GuaranteesEditorScreen::confirmed()
{
    // The confirmation can come after another save has started, so the pending check is repeated.
    // When no row is ticked, nothing is sent.
    if (m_request.isPending() || m_data.isEmpty())
        return;
    QString joined;
    // The entries are joined in m_data order: the starting entries first, then the rows in the
    // order they were ticked.
    for (const QString &entry : m_data) {
        if (!joined.isEmpty())
            joined.append(QLatin1Char(','));
        joined.append(entry);
    }
    if (!checkNetwork())
        return;
    foundation::ui::showLoading(this);
    m_save->setEnabled(false);
    // Keeping the call in m_request makes isSaving and the guards above see it as pending until it
    // answers.
    m_request = api::saveGuarantees(joined, [this](const api::ApiResult &r) { saveAnswered(r); });
}

void GuaranteesEditorScreen::saveAnswered(const api::ApiResult &result)
{
    foundation::ui::hideLoading(this);
    m_save->setEnabled(true);
    // The overlay and the button are restored before this check, so an unanswered call leaves the
    // screen ready for another try.
    if (!result.answered())
        return;
    if (!api::codeNumberIs2001(result)) {
        // The teacher learns why the choice was not kept; it stays for another try.
        foundation::hud::showError(result.message(QStringLiteral("保存失败")), this);
        return;
    }
    m_data.clear();
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kGuaranteesChanged);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace profile

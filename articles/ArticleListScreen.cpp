/*
 * Shows the teacher's articles as a paged list, its pages fetched through api::articleList and
 * read by api::readArticles. The list, the empty state and the failure view share one grid cell,
 * and raise() decides which one shows. Every appearance reloads the first page under a loading
 * overlay that the model's loadingFinished removes. "写文章" leads a certified teacher to the
 * category choice and anyone else to the write gate. A tapped row opens the detail screen on the
 * same record, and its deletion callback removes that record from the model here.
 */
#include "articles/ArticleListScreen.h"

#include "articles/ArticleDetailScreen.h"
#include "articles/ArticlePreviews.h"
#include "articles/CategoryChoiceScreen.h"
#include "articles/ListParts.h"
#include "articles/WriteGatePopup.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/Reachability.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(ArticleListScreen, "KWArticleListViewController")

ArticleListScreen::ArticleListScreen(QWidget *parent) : BaseScreen(parent) {}

void ArticleListScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("wenzhang_enter", "文章_进入");
    m_write = setRightButton(QStringLiteral("写文章"), foundation::style::white());
    m_write->setObjectName(QStringLiteral("writeButton"));
    // Any earlier connection from the button to this screen is dropped, so a click runs
    // writeTapped alone.
    disconnect(m_write, &QPushButton::clicked, this, nullptr);
    connect(m_write, &QPushButton::clicked, this, [this] { writeTapped(); });

    // The fetcher records whether the answer failed to come at all before passing it on, so the
    // pageFailed handler can choose between the no-network alert and the server's message.
    m_model = new ArticleListModel(
        [this](int page, foundation::net::ApiCallback done) {
            return api::articleList(page, [this, done](const ApiResult &r) {
                m_lastTransportFailed = !r.answered();
                done(r);
            });
        },
        [](const ApiResult &r) { return api::readArticles(r); }, this);
    m_model->setPageSize(api::kPageSize);
    // Each row's texts from the delegate, joined by a space with runs of whitespace collapsed:
    // "标题" and "  3" give "标题 3".
    m_model->setDescriber([](const ArticleRef &a) {
        return ArticleRowDelegate::texts(*a).join(QLatin1Char(' ')).simplified();
    });

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_list = plainList(QStringLiteral("articleList"), this);
    m_list->setUniformItemSizes(true);
    m_list->setModel(m_model);
    auto *delegate = new ArticleRowDelegate(m_list);
    // The delegate's change signal repaints the viewport.
    connect(delegate, &ArticleRowDelegate::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    m_list->setItemDelegate(delegate);
    foundation::ui::attachRefresh(m_list, m_model);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { openArticle(i.row()); });
    grid->addWidget(m_list, 0, 0);

    // The empty list: a picture and "暂无文章，您可以" followed by the write gate's button.
    const EmptyState empty = emptyState(QStringLiteral("articleEmptyView"), this);
    m_empty = empty.view;
    QVBoxLayout *column = empty.column;
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    line->addStretch(1);
    auto *none = kit::label(QStringLiteral("暂无文章，您可以"), kit::TextRole::Body, m_empty);
    none->setFont(style::systemFont(14));
    line->addWidget(none);
    m_emptyWrite = kit::button(QStringLiteral("发表几篇文章"), kit::ButtonRole::Text, m_empty);
    m_emptyWrite->setObjectName(QStringLiteral("emptyWriteButton"));
    m_emptyWrite->setFont(style::systemFont(14));
    m_emptyWrite->setFixedHeight(30);
    connect(m_emptyWrite, &QPushButton::clicked, this, [this] { writeTapped(); });
    line->addWidget(m_emptyWrite);
    line->addStretch(1);
    column->addLayout(line);
    column->addStretch(1);
    // The empty view waits, hidden, until a loaded page turns out to have no rows.
    grid->addWidget(m_empty, 0, 0);
    m_empty->hide();

    // A list that could not be had says so where the rows would be, with "刷新" to ask again.
    const EmptyState failed = emptyState(QStringLiteral("articleFailedView"), this);
    m_failed = failed.view;
    auto *failedText = kit::label(QStringLiteral("网络加载失败"), kit::TextRole::Body, m_failed);
    failedText->setAlignment(Qt::AlignCenter);
    failedText->setFont(style::systemFont(14));
    failed.column->addWidget(failedText);
    m_reload = kit::button(QStringLiteral("刷新"), kit::ButtonRole::Primary, m_failed);
    m_reload->setObjectName(QStringLiteral("reloadButton"));
    m_reload->setFixedSize(100, 40);
    connect(m_reload, &QPushButton::clicked, this, [this] { loadFirstPage(); });
    failed.column->addWidget(m_reload, 0, Qt::AlignHCenter);
    failed.column->addStretch(1);
    grid->addWidget(m_failed, 0, 0);
    m_failed->hide();

    // A loaded page always hides the failure view; the empty state shows exactly when the model
    // has no rows.
    connect(m_model, &foundation::ui::PagedListModelBase::pageLoaded, this, [this] {
        m_failed->hide();
        showEmptyState(m_model->rowCount() == 0);
    });
    connect(m_model, &foundation::ui::PagedListModelBase::pageFailed, this,
            [this](int, const QString &message) {
                // m_lastTransportFailed was set by the fetch whose failure this is.
                if (m_lastTransportFailed)
                    foundation::hud::showAlert(kNoNetworkMessage, this);
                else
                    foundation::hud::showError(message, this);
                // Rows already shown stay; a list with none says it could not be had.
                if (m_model->rowCount() == 0) {
                    showEmptyState(false);
                    m_failed->show();
                    m_failed->raise();
                }
            });
    // The overlay goes whether the page loaded or failed.
    connect(m_model, &foundation::ui::PagedListModelBase::loadingFinished, this,
            [this] { foundation::ui::hideLoading(this); });
    // Removals, such as a deleted article, show the empty state only after a load, once the last
    // row is gone.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this] { showEmptyState(m_model->hasLoaded() && m_model->rowCount() == 0); });
}

// Reloading on every appearance brings back changes made by the detail and editor screens.
void ArticleListScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    loadFirstPage();
}

void ArticleListScreen::loadFirstPage()
{
    // A second overlay is not stacked when the page is asked for again while one shows.
    if (!foundation::ui::loadingOverlay(this))
        foundation::ui::showLoading(this);
    m_model->refresh();
}

bool ArticleListScreen::isEmptyStateShown() const { return m_empty && !m_empty->isHidden(); }

bool ArticleListScreen::isFailureShown() const { return m_failed && !m_failed->isHidden(); }

void ArticleListScreen::showEmptyState(bool shown)
{
    m_empty->setVisible(shown);
    if (shown)
        m_empty->raise();
}

void ArticleListScreen::writeTapped()
{
    // Only the exact value "authed" goes to the category choice; without a navigation controller
    // the choice screen is deleted.
    if (m_autoType == QLatin1String("authed")) {
        platform::reportEvent("wenzhang_xiewenzhang_click", "文章_写文章_点击");
        auto *choice = new CategoryChoiceScreen;
        setNavTitle(choice, QStringLiteral("选择分类"));
        if (auto *nav = navigationController())
            nav->pushViewController(choice, true);
        else
            delete choice;
        return;
    }
    // While m_gate is set, another tap does nothing; without a key window nothing shows.
    if (m_gate)
        return;
    platform::Window *window = platform::Window::keyWindow();
    if (!window)
        return;
    m_gate = new WriteGatePopup;
    // Closing without completing does nothing. Otherwise the certification screen is made by name
    // and, when it takes form inputs, given this screen's auth type before it is pushed.
    connect(m_gate, &WriteGatePopup::closed, this, [this](bool completeNow) {
        if (!completeNow)
            return;
        platform::ViewController *cert =
            shell::ScreenFactory::make(shell::screenNames::kConsultancyCertification);
        if (!cert)
            return;
        if (auto *inputs = dynamic_cast<shell::ConsultancyFormInputs *>(cert))
            inputs->setAuthResult(m_autoType);
        if (auto *nav = navigationController())
            nav->pushViewController(cert, true);
        else
            delete cert;
    });
    window->addOverlay(m_gate);
    m_gate->show();
}

void ArticleListScreen::openArticle(int row)
{
    // A row outside the model is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    platform::reportEvent("wenzhang_wenzhangliebiao_click", "文章_文章列表_点击");
    auto *detail = new ArticleDetailScreen;
    detail->setArticle(m_model->row(row));
    QPointer<ArticleListScreen> self(this);
    // The callback goes through a guarded pointer, so a deletion answered after this screen is
    // gone does nothing.
    detail->setOnDeleted([self](const ArticleRef &article) {
        if (self)
            self->articleDeleted(article);
    });
    setNavTitle(detail, QStringLiteral("文章详情"));
    if (auto *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}

void ArticleListScreen::articleDeleted(const ArticleRef &article)
{
    // Rows are compared by record identity and walked from the last down, so a removal does not
    // shift rows not yet checked; every row holding the record goes.
    for (int i = m_model->rowCount() - 1; i >= 0; --i)
        if (m_model->row(i) == article)
            m_model->removeRowAt(i);
}

void ArticleListScreen::backToBeforeView()
{
    BaseScreen::backToBeforeView();
    platform::reportEvent("wenzhang_back", "文章_返回");
}

// Previews: a signed-in, certified teacher; then no sign-in for the empty state.
KW_REGISTER_SCREEN("ArticleListScreen", "the demo teacher's articles",
                   [](platform::ScreenStage &stage) {
                       auto *list = new ArticleListScreen;
                       list->setAutoType(QStringLiteral("authed"));
                       list->setNavTitle(list, QStringLiteral("我的文章"));
                       previews::signIn(stage);
                       stage.push(list, {new platform::ViewController});
                       stage.settle(400);
                   })
KW_REGISTER_SCREEN("ArticleListScreen.empty", "no articles yet: the empty state",
                   [](platform::ScreenStage &stage) {
                       auto *list = new ArticleListScreen;
                       list->setNavTitle(list, QStringLiteral("我的文章"));
                       stage.push(list, {new platform::ViewController});
                       stage.settle(400);
                   })
KW_REGISTER_SCREEN("ArticleListScreen.failed", "the list could not be had: 网络加载失败 and 刷新",
                   [](platform::ScreenStage &stage) {
                       auto *list = new ArticleListScreen;
                       list->setNavTitle(list, QStringLiteral("我的文章"));
                       // The push and first load run offline, then the connection is restored.
                       platform::Reachability::setForcedOffline(true);
                       stage.push(list, {new platform::ViewController});
                       stage.settle(400);
                       platform::Reachability::setForcedOffline(false);
                   })
KW_REGISTER_SCREEN("ArticleListScreen.writeGate", "a teacher not certified taps 写文章",
                   [](platform::ScreenStage &stage) {
                       auto *list = new ArticleListScreen;
                       list->setAutoType(QStringLiteral("not_auth"));
                       list->setNavTitle(list, QStringLiteral("我的文章"));
                       stage.push(list, {new platform::ViewController});
                       stage.settle(400);
                       // A teacher that is not certified taps "写文章", so the write gate shows.
                       list->writeTapped();
                       stage.settle(100);
                   })

}  // namespace articles

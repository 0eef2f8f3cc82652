/*
 * Shows the comments on one article in a paged list, with an empty state stacked over the list and
 * a comment field below. The model fetches pages through api::comments and parses them with
 * api::readComments. viewWillAppear() refreshes it every time, and its signals drive the empty
 * state, error messages and the loading overlay. Deleting goes through a confirm alert, then
 * api::deleteComment, then removal of the row by id. The Article is shared with the editor this
 * screen opens, so both adjust the same comment count.
 */
#include "articles/CommentListScreen.h"

#include "articles/ArticlePreviews.h"
#include "articles/CommentEditorScreen.h"
#include "articles/ListParts.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"

#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(CommentListScreen, "KWCommentListViewController")

CommentListScreen::CommentListScreen(QWidget *parent) : BaseScreen(parent) {}

void CommentListScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // Later code dereferences m_article without checking, so an empty one stands in when none was
    // set.
    if (!m_article)
        m_article = std::make_shared<Article>();
    m_model = new CommentListModel(
        [this](int page, foundation::net::ApiCallback done) -> foundation::net::ApiCall {
            // With no article id no request is made and an empty call is returned.
            if (m_article->articleId.isEmpty())
                return {};
            // Only one overlay is put up even when a page request starts while another overlay is
            // showing.
            if (!foundation::ui::loadingOverlay(this))
                foundation::ui::showLoading(this);
            return api::comments(m_article->articleId, page, [this, done](const ApiResult &r) {
                // Recorded before done() so the pageFailed handler, reached through done(), can
                // tell a missing answer from a server error.
                m_lastTransportFailed = !r.answered();
                done(r);
            });
        },
        [](const ApiResult &r) { return api::readComments(r); }, this);
    m_model->setPageSize(api::kPageSize);
    // Gives each row a plain text of the commenter's name, a space, then the content.
    m_model->setDescriber([](const Comment &c) { return c.name + QLatin1Char(' ') + c.content; });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *area = new QWidget(this);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_list = plainList(QStringLiteral("commentList"), area);
    m_list->setModel(m_model);
    auto *delegate = new CommentRowDelegate(m_list);
    connect(delegate, &CommentRowDelegate::deleteTapped, this, &CommentListScreen::deleteTapped);
    // Pictures arriving after a row was painted repaint the list.
    connect(delegate, &CommentRowDelegate::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    m_list->setItemDelegate(delegate);
    foundation::ui::attachRefresh(m_list, m_model);
    grid->addWidget(m_list, 0, 0);

    const EmptyState empty = emptyState(QStringLiteral("commentEmptyView"), area);
    m_empty = empty.view;
    QVBoxLayout *emptyColumn = empty.column;
    auto *none = kit::label(QStringLiteral("暂无评论，您可以发表几篇评论"), kit::TextRole::Body, m_empty);
    none->setFont(style::systemFont(14));
    none->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(none);
    emptyColumn->addStretch(1);
    // The list and the empty state share grid cell (0, 0), so the empty state covers the list when
    // visible.
    grid->addWidget(m_empty, 0, 0);
    m_empty->hide();
    column->addWidget(area, 1);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(49);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    m_commentField = kit::button(QStringLiteral("发表评论"), kit::ButtonRole::FieldLike, bar);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    kit::styleLook(m_commentField, kit::ButtonRole::FieldLike, 14);
    m_commentField->setFixedHeight(40);
    m_commentField->setCursor(Qt::IBeamCursor);
    connect(m_commentField, &QPushButton::clicked, this, [this] { writeComment(); });
    row->addWidget(m_commentField);
    column->addWidget(bar);

    connect(m_model, &foundation::ui::PagedListModelBase::pageLoaded, this, [this] { updateEmptyState(); });
    connect(m_model, &foundation::ui::PagedListModelBase::pageFailed, this,
            [this](int, const QString &message) {
                if (m_lastTransportFailed)
                    foundation::hud::showAlert(kNoNetworkMessage, this);
                else
                    foundation::hud::showError(message, this);
            });
    connect(m_model, &foundation::ui::PagedListModelBase::loadingFinished, this,
            [this] { foundation::ui::hideLoading(this); });
}

void CommentListScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Page 1 is asked again on every appearance, so a comment published from the editor shows on
    // return.
    m_model->refresh();
}

bool CommentListScreen::isEmptyStateShown() const { return m_empty && !m_empty->isHidden(); }

void CommentListScreen::updateEmptyState()
{
    // Before the first load finishes the empty state stays hidden even though there are no rows
    // yet.
    const bool empty = m_model->hasLoaded() && m_model->rowCount() == 0;
    m_empty->setVisible(empty);
    // Raised so it lies above the list in the shared cell.
    if (empty)
        m_empty->raise();
}

void CommentListScreen::deleteTapped(int row)
{
    // Out-of-range rows and taps during a pending delete are ignored.
    if (row < 0 || row >= m_model->rowCount() || m_deleteCall.isPending())
        return;
    // The id is taken now, not the row number, because the rows can change while the alert is
    // open.
    const QString commentId = m_model->row(row).id;
    auto *alert = new platform::AlertController(QString(), QStringLiteral("确定要删除该条评论么"));
    alert->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    // The alert can outlive the screen; a confirm after the screen is gone does nothing.
    QPointer<CommentListScreen> self(this);
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Default, [self, commentId] {
        if (self)
            self->deleteComment(commentId);
    });
    alert->show();
}

void CommentListScreen::deleteComment(const QString &commentId)
{
    // Checked again: two alerts could both be confirmed before the first delete answers.
    if (m_deleteCall.isPending())
        return;
    if (!foundation::ui::loadingOverlay(this))
        foundation::ui::showLoading(this);
    m_deleteCall = api::deleteComment(commentId, [this, commentId](const ApiResult &r) {
        foundation::ui::hideLoading(this);
        // A reply with no answer gets the no-network alert; an answered failure shows the server's
        // message or "删除失败".
        if (!r.succeeded()) {
            if (!r.answered())
                foundation::hud::showAlert(kNoNetworkMessage, this);
            else
                foundation::hud::showError(r.message(QStringLiteral("删除失败")), this);
            return;
        }
        // The rows may have been asked again meanwhile: the comment is found by its id.
        for (int i = m_model->rowCount() - 1; i >= 0; --i)
            if (m_model->row(i).id == commentId)
                m_model->removeRowAt(i);
        // The count is shared with the article list and never goes below zero.
        m_article->comments = qMax(0, m_article->comments - 1);
        updateEmptyState();
    });
}

// The editor gets the same Article, so its successful send raises the count this screen shows.
void CommentListScreen::writeComment()
{
    auto *editor = new CommentEditorScreen;
    editor->setArticle(m_article);
    setNavTitle(editor, QStringLiteral("评论"));
    // Without a navigation controller the editor would have no owner, so it is deleted.
    if (auto *nav = navigationController())
        nav->pushViewController(editor, true);
    else
        delete editor;
}

// Preview: after signing in, the first article of the demo data with its comments loaded.
KW_REGISTER_SCREEN("CommentListScreen", "the comments on the demo teacher's first article",
                   [](platform::ScreenStage &stage) {
                       previews::signIn(stage);
                       auto *list = new CommentListScreen;
                       list->setArticle(previews::firstArticle(stage));
                       list->setNavTitle(list, QStringLiteral("评论"));
                       stage.push(list, {new platform::ViewController});
                       stage.settle(600);
                   })
KW_REGISTER_SCREEN("CommentListScreen.empty", "an article without comments",
                   [](platform::ScreenStage &stage) {
                       auto *list = new CommentListScreen;
                       auto article = std::make_shared<Article>();
                       article->articleId = QStringLiteral("12");
                       list->setArticle(article);
                       list->setNavTitle(list, QStringLiteral("评论"));
                       stage.push(list, {new platform::ViewController});
                       stage.settle(400);
                   })

}  // namespace articles

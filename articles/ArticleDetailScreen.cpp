/*
 * Shows one article and lets the reader act on it. A web view loads the article's own page while a
 * separate API call fetches its content record, and the loading sign stays until both have ended.
 * The bottom bar has a comment field, a praise toggle and a comments button, with counts that
 * refreshUI copies from the shared Article record on each appearance and after each praise change.
 * A "more" button opens a window-wide menu layer with a share item, plus edit and delete items for
 * the author only. Sharing and editing use the fetched content when it has come and fall back to
 * empty text or an empty record.
 */
#include "articles/ArticleDetailScreen.h"

#include "articles/ArticleEditorScreen.h"
#include "articles/ArticlePreviews.h"
#include "articles/AutoWidthLabel.h"
#include "articles/CommentEditorScreen.h"
#include "articles/CommentListScreen.h"
#include "articles/ListParts.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadFailurePanel.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PageStart.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;
using foundation::images::imageNamed;

KW_REGISTER_CLASS(ArticleDetailScreen, "KWArticleViewController")

namespace {

// The first text paragraph is cut to 49 with cutToLength only when it is longer than 50
// characters: a 60-character paragraph is cut, while a 50-character one is shared whole.
constexpr int kShareTextLimit = 50;
constexpr int kShareTextCut = 49;

// The menu layer: clear over the whole window, its items stacked at the right edge under the
// bar; a tap outside the items closes it.
class MenuLayer final : public QWidget
{
public:
    // The close callback runs on a left-button release that reaches the layer itself, that is, one
    // not taken by an item button.
    explicit MenuLayer(std::function<void()> close) : m_close(std::move(close))
    {
        setObjectName(QStringLiteral("articleMenu"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 64, 0, 0);
        column->setSpacing(0);
        // The items stand on one dark panel at the right edge under the bar.
        m_panel = new QWidget(this);
        fill(m_panel, style::color(style::kMenuDark));
        m_panel->setFixedWidth(kItemWidth);
        m_itemsColumn = new QVBoxLayout(m_panel);
        m_itemsColumn->setContentsMargins(0, 0, 0, 0);
        m_itemsColumn->setSpacing(0);
        column->addWidget(m_panel, 0, Qt::AlignRight);
        // The stretch after the panel keeps it at the top of the layer instead of letting the
        // layout spread it over the height.
        column->addStretch(1);
    }
    // Items stack in the order they are added and are also kept in m_items, which the screen's
    // menuItems and menuItem lookups read through items().
    QPushButton *addItem(const QString &title, const QString &picture)
    {
        QPushButton *item = kit::button(title, kit::ButtonRole::Light, m_panel);
        item->setObjectName(QStringLiteral("articleMenuItem"));
        kit::styleLook(item, kit::ButtonRole::Light, 13);
        item->setFixedSize(kItemWidth, 44);
        item->setIcon(QIcon(imageNamed(picture)));
        m_itemsColumn->addWidget(item);
        m_items.append(item);
        return item;
    }
    QList<QPushButton *> items() const { return m_items; }

protected:
    // The item buttons take their own releases, so only a release elsewhere on the layer gets here
    // and closes the menu.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_close();
    }

private:
    // The panel and each item share this width, so the items fill the panel exactly.
    static constexpr int kItemWidth = 95;
    std::function<void()> m_close;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_itemsColumn = nullptr;
    QList<QPushButton *> m_items;
};

// The bar under the article: its own fill with a rule along its top.
class BottomBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The fill is painted first and the one-pixel rule over its top row, so the rule stays visible
    // above the fill.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), style::color(style::kCardFill));
        p.fillRect(QRect(0, 0, width(), 1), style::color(style::kBarRule));
    }
};

}  // namespace

ArticleDetailScreen::ArticleDetailScreen(QWidget *parent) : BaseScreen(parent) {}

// The menu layer is made without this screen as its parent and is handed to the window, so it is
// removed here; deleteLater leaves the deletion to the event loop.
ArticleDetailScreen::~ArticleDetailScreen()
{
    if (m_menu)
        m_menu->deleteLater();
}

bool ArticleDetailScreen::isWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Only the first text paragraph counts, and picture paragraphs before it are skipped; no content,
// or no text paragraph, gives an empty string.
QString ArticleDetailScreen::shareText(const std::optional<ArticleContent> &content)
{
    if (!content)
        return {};
    for (const ParagraphRef &p : content->paragraphs) {
        if (!p->isText())
            continue;
        if (p->content.length() > kShareTextLimit)
            return foundation::ui::editRules::cutToLength(p->content, kShareTextCut);
        return p->content;
    }
    return {};
}

// The first picture paragraph's content is taken as the picture's address; it is empty when there
// is no content or no picture.
QString ArticleDetailScreen::sharePictureAddress(const std::optional<ArticleContent> &content)
{
    if (!content)
        return {};
    for (const ParagraphRef &p : content->paragraphs)
        if (p->isPicture())
            return p->content;
    return {};
}

void ArticleDetailScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("wenzhangxiangqing_enter", "文章详情_进入");
    // A screen opened without an article gets an empty one, so the rest of the screen can use
    // m_article without null checks.
    if (!m_article)
        m_article = std::make_shared<Article>();

    m_more = kit::iconButton(QStringLiteral("文章详情_more@2x"), QStringLiteral("更多"), QSize(60, 44));
    m_more->setIcon(QIcon(imageNamed(QStringLiteral("文章详情_more@2x"))));
    m_more->setIconSize(QSize(24, 24));
    m_more->setObjectName(QStringLiteral("moreButton"));
    connect(m_more, &QPushButton::clicked, this, [this] { moreTapped(); });
    navigationItem()->setRightBarItem(m_more);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The page's place; the page comes once the screen has slid in.
    auto *pageArea = new QWidget(this);
    pageArea->setObjectName(QStringLiteral("articlePageArea"));
    auto *pageColumn = new QVBoxLayout(pageArea);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pageArea, 1);

    auto *bar = new BottomBar(this);
    bar->setObjectName(QStringLiteral("articleBottomBar"));
    bar->setFixedHeight(49);
    auto *row = new QHBoxLayout(bar);
    // Under the rule the bar draws along its top.
    row->setContentsMargins(style::kMargin, 1, style::kMargin, 0);
    row->setSpacing(5);
    // The comment "field" is a button styled to look like a field; a tap opens the comment editor
    // rather than taking text here.
    m_commentField = kit::button(QStringLiteral("发表评论"), kit::ButtonRole::FieldLike, bar);
    m_commentField->setObjectName(QStringLiteral("commentField"));
    kit::styleLook(m_commentField, kit::ButtonRole::FieldLike, 14);
    m_commentField->setFixedHeight(38);
    m_commentField->setCursor(Qt::IBeamCursor);
    connect(m_commentField, &QPushButton::clicked, this, [this] { writeComment(); });
    row->addWidget(m_commentField, 1);
    row->addSpacing(5);
    m_praise = kit::iconButton(QString(), QStringLiteral("点赞"), QSize(28, 28), bar);
    m_praise->setObjectName(QStringLiteral("praiseButton"));
    m_praise->setCheckable(true);
    // The pressed picture is the On pixmap, so it shows while the button is checked, that is,
    // while the record says the article is praised.
    QIcon praiseIcon;
    praiseIcon.addPixmap(imageNamed(QStringLiteral("点赞@2x")), QIcon::Normal, QIcon::Off);
    praiseIcon.addPixmap(imageNamed(QStringLiteral("点赞_press@2x")), QIcon::Normal, QIcon::On);
    m_praise->setIcon(praiseIcon);
    // The button's checked state follows the record, never the click alone.
    connect(m_praise, &QPushButton::clicked, this, [this] { praiseTapped(); });
    row->addWidget(m_praise);
    // The count beside each of the two buttons.
    auto addCount = [bar, row](const QString &name) {
        auto *count = new AutoWidthLabel(bar);
        count->setObjectName(name);
        kit::style(count, kit::TextRole::Secondary);
        count->setFont(style::systemFont(14));
        count->resize(1, 40);
        count->setText(QStringLiteral("0"));
        row->addWidget(count);
        return count;
    };
    m_praiseCount = addCount(QStringLiteral("praiseCount"));
    m_commentButton = kit::iconButton(QString(), QStringLiteral("评论"), QSize(28, 28), bar);
    m_commentButton->setObjectName(QStringLiteral("commentButton"));
    m_commentButton->setIcon(QIcon(imageNamed(QStringLiteral("评论@2x"))));
    connect(m_commentButton, &QPushButton::clicked, this, [this] { openComments(); });
    row->addWidget(m_commentButton);
    m_commentCount = addCount(QStringLiteral("commentCount"));
    column->addWidget(bar);

    // The loading sign stays till both the page and the content record are in.
    m_contentWaited = !m_article->articleId.isEmpty();
    // The web view is made only inside this callback, so m_web is null until it runs;
    // settleLoading checks m_web, so a content answer that comes first cannot hide the loading
    // sign early.
    foundation::ui::startPageInPlace(this, [this, pageColumn] {
        // The page is the server's own HTML from any host: no token, no bridge, and only web
        // addresses.
        m_web = new platform::WebView(this);
        m_web->setShouldStartLoad([](const QUrl &url, platform::WebView::Navigation) {
            return isWebAddress(url.toString());
        });
        connect(m_web, &platform::WebView::loadFinished, this, [this] { pageLoaded(); });
        // A failed load ends the page wait just as a finished one does; only kErrorNotAPage also
        // brings up the failure panel, which is made once, reused, and given loadPage as its
        // callback.
        connect(m_web, &platform::WebView::loadFailed, this, [this](int code, const QString &) {
            pageLoaded();
            if (code != platform::WebView::kErrorNotAPage)
                return;
            if (!m_failure)
                m_failure = foundation::ui::LoadFailurePanel::cover(this, [this] { loadPage(); });
            m_failure->showOver();
        });
        pageColumn->addWidget(m_web);
        // This is set before loadPage, so that pageLoaded, which clears it, ends the wait for this
        // load.
        m_pageWaited = true;
        loadPage();
    });

    if (m_contentWaited) {
        // The wait ends and settleLoading runs before the result is read, so the loading sign goes
        // even when the content fails; a failure shows 加载失败 unless there was no answer at all.
        m_contentCall = api::content(m_article->articleId, [this](const ApiResult &r) {
            m_contentWaited = false;
            settleLoading();
            if (const auto c = api::readContent(r))
                m_content = c;
            else
                showFailure(r, QStringLiteral("加载失败"));
        });
    }
}

void ArticleDetailScreen::pageLoaded()
{
    m_pageWaited = false;
    settleLoading();
}

void ArticleDetailScreen::settleLoading()
{
    // All three conditions must hold: page done, content done, and the web view made.
    if (!m_pageWaited && !m_contentWaited && m_web)
        foundation::ui::hideLoading(this);
}

void ArticleDetailScreen::loadPage()
{
    // A failure panel still showing is hidden before each attempt, including a retry.
    if (m_failure)
        m_failure->hide();
    // An address that is not http(s) with a host loads empty HTML instead, so the view never
    // navigates to another scheme.
    if (isWebAddress(m_article->htmlUrl))
        m_web->loadUrl(QUrl(m_article->htmlUrl));
    else
        m_web->loadHtml(QString());
}

void ArticleDetailScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The counts and the praise state are copied from the record on each appearance, so a change
    // to the shared Article made while another screen was on top shows on return.
    refreshUI();
}

void ArticleDetailScreen::refreshUI()
{
    m_commentCount->setText(QString::number(m_article->comments));
    m_praiseCount->setText(QString::number(m_article->likes));
    m_praise->setChecked(m_article->hasPraised);
}

void ArticleDetailScreen::showFailure(const ApiResult &result, const QString &fallback)
{
    // A request with no answer shows the fixed no-network alert; an answered failure shows
    // result.message(fallback).
    if (!result.answered())
        foundation::hud::showAlert(kNoNetworkMessage, this);
    else
        foundation::hud::showError(result.message(fallback), this);
}

// --- Praise -------------------------------------------------------------------------------------

void ArticleDetailScreen::praiseTapped()
{
    // While a praise call is pending, a tap only puts the checked state back to the record,
    // undoing the toggle that the click itself made.
    if (m_praiseCall.isPending()) {
        refreshUI();
        return;
    }
    // The record changes before the server answers: likes 3, not praised, becomes likes 4,
    // praised, at once, and the button stays disabled until the answer.
    const bool praised = !m_article->hasPraised;
    const int likesBefore = m_article->likes;
    m_article->hasPraised = praised;
    // Taking back a praise never makes the count negative.
    m_article->likes = praised ? likesBefore + 1 : qMax(0, likesBefore - 1);
    refreshUI();
    m_praise->setEnabled(false);
    // praised and likesBefore travel with the call, so that a failure restores exactly the state
    // from before this tap.
    auto done = [this, praised, likesBefore](const ApiResult &r) { praiseAnswered(praised, likesBefore, r); };
    m_praiseCall = praised ? api::praise(m_article->articleId, done)
                           : api::cancelPraise(m_article->articleId, done);
}

void ArticleDetailScreen::praiseAnswered(bool praised, int likesBefore, const ApiResult &result)
{
    m_praise->setEnabled(true);
    // A praise made from 3 likes that fails goes back to 3 and not praised; on success the values
    // already shown stay.
    if (!result.succeeded()) {
        // The server did not take it: the record shows what the server still holds.
        m_article->hasPraised = !praised;
        m_article->likes = likesBefore;
        showFailure(result, praised ? QStringLiteral("点赞失败") : QStringLiteral("取消点赞失败"));
    }
    refreshUI();
}

// --- The menu -----------------------------------------------------------------------------------

QWidget *ArticleDetailScreen::menu() const { return m_menu && m_menu->isVisible() ? m_menu.data() : nullptr; }

QStringList ArticleDetailScreen::menuItems() const
{
    QStringList out;
    // The list is empty when the menu has not been made or is hidden, because menu() returns null
    // then; the cast relies on m_menu only ever holding a MenuLayer.
    if (auto *layer = static_cast<MenuLayer *>(menu()))
        for (QPushButton *item : layer->items())
            out << item->text();
    return out;
}

QPushButton *ArticleDetailScreen::menuItem(const QString &title) const
{
    if (auto *layer = static_cast<MenuLayer *>(menu()))
        for (QPushButton *item : layer->items())
            if (item->text() == title)
                return item;
    return nullptr;
}

void ArticleDetailScreen::moreTapped()
{
    platform::Window *window = platform::Window::keyWindow();
    // With no key window there is nowhere to place the layer, so nothing opens.
    if (!window)
        return;
    // Later taps reuse the same layer and only show and raise it again.
    if (!m_menu) {
        // Whether the teacher wrote the article is settled once, when the menu is made.
        auto *layer = new MenuLayer([this] { hideMenu(); });
        connect(layer->addItem(QStringLiteral("分享"), QStringLiteral("文章_分享@2x")), &QPushButton::clicked,
                this, [this] { shareTapped(); });
        // An empty teacherId never matches, so an article without an author id shows only 分享, even
        // when api::userId() is empty too.
        if (!m_article->teacherId.isEmpty() && m_article->teacherId == api::userId()) {
            connect(layer->addItem(QStringLiteral("编辑"), QStringLiteral("文章_编辑@2x")),
                    &QPushButton::clicked, this, [this] { editTapped(); });
            connect(layer->addItem(QStringLiteral("删除"), QStringLiteral("文章_删除@2x")),
                    &QPushButton::clicked, this, [this] { deleteTapped(); });
        }
        m_menu = layer;
        window->addOverlay(layer);
    }
    m_menu->show();
    m_menu->raise();
}

void ArticleDetailScreen::hideMenu()
{
    if (m_menu)
        m_menu->hide();
}

// --- Sharing ------------------------------------------------------------------------------------

void ArticleDetailScreen::shareTapped()
{
    // The menu closes first; while a picture fetch is under way, further taps do nothing, so one
    // fetch opens one sheet.
    hideMenu();
    if (m_sharing)
        return;
    const QString text = shareText(m_content);
    const QUrl pictureUrl = foundation::webImage::replaceUrl(sharePictureAddress(m_content));
    // When the picture address gives an empty URL, the sheet opens at once without a fetch.
    if (pictureUrl.isEmpty()) {
        presentShare(text, QImage());
        return;
    }
    // The sheet opens once the picture's fetch has ended, with or without it.
    m_sharing = true;
    // A failed fetch still opens the sheet, with a null image that presentShare replaces with the
    // built-in "laoshi" picture.
    platform::ImageLoader::shared().load(pictureUrl, this, [this, text](const QPixmap &pm, bool ok) {
        m_sharing = false;
        presentShare(text, ok ? pm.toImage() : QImage());
    });
}

void ArticleDetailScreen::presentShare(const QString &text, const QImage &picture)
{
    QImage image = picture;
    if (image.isNull())
        image = foundation::images::imageNamed(QStringLiteral("laoshi")).toImage();
    // With no content yet, the title is empty; the link always comes from the article record.
    const QString title = m_content ? m_content->title : QString();
    const QString link = m_article->htmlUrl;
    auto &share = platform::SocialShare::shared();
    for (const char *target : {"wxsession", "wxtimeline", "wxfavorite", "qq", "qzone"})
        share.setShareContent(QString::fromLatin1(target), title, link);
    // Weibo shares the text and the picture only.
    share.setShareContent(QStringLiteral("sina"), QString(), QString());
    platform::SocialShare::Callbacks callbacks;
    callbacks.closed = [] { qCInfo(lcUi) << "分享关闭"; };
    callbacks.finished = [](int code, const QVariantMap &) {
        // Only codes 200 and 510 are logged as finished; any other code passes without a log line.
        if (code == 200 || code == 510)
            qCInfo(lcUi) << "分享完成" << code;
    };
    // The sheet lists only wxsession, wxtimeline and sina, although content was also set for
    // wxfavorite, qq and qzone above.
    share.presentSheet(nullptr,
                       {share.appKey(), text, image,
                        {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"), QStringLiteral("sina")}},
                       this, callbacks);
}

// --- Editing and deleting -----------------------------------------------------------------------

void ArticleDetailScreen::editTapped()
{
    hideMenu();
    // Without fetched content, the editor gets a default ArticleContent.
    ArticleContent content = m_content.value_or(ArticleContent());
    // The article being edited is this one even when its content has not come (or came without
    // its id): a save must never turn it into a new article.
    if (content.articleId.isEmpty())
        content.articleId = m_article->articleId;
    auto *editor = new ArticleEditorScreen;
    editor->setArticleContent(content);
    setNavTitle(editor, QStringLiteral("发表文章"));
    // With no navigation controller nothing would own the editor, so it is deleted.
    if (auto *nav = navigationController())
        nav->pushViewController(editor, true);
    else
        delete editor;
}

void ArticleDetailScreen::deleteTapped()
{
    hideMenu();
    auto *alert = new platform::AlertController(QString(), QStringLiteral("确定要删除这篇文章么"));
    alert->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    // The confirm action holds a QPointer, so a screen that is gone by the time 确定 is pressed is
    // not touched; 取消 has no action.
    QPointer<ArticleDetailScreen> self(this);
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Default, [self] {
        if (self)
            self->deleteArticle();
    });
    alert->show();
}

void ArticleDetailScreen::deleteArticle()
{
    // A second delete while one is pending is dropped.
    if (m_deleteCall.isPending())
        return;
    // The loading sign is shown only if none is already up, and it is hidden on any answer.
    if (!foundation::ui::loadingOverlay(this))
        foundation::ui::showLoading(this);
    m_deleteCall = api::deleteArticle(m_article->articleId, [this](const ApiResult &r) {
        foundation::ui::hideLoading(this);
        if (!r.succeeded()) {
            showFailure(r, QStringLiteral("删除失败"));
            return;
        }
        // On success, m_onDeleted, when set, gets the record before the screen pops itself.
        if (m_onDeleted)
            m_onDeleted(m_article);
        if (auto *nav = navigationController())
            nav->popViewController(true);
    });
}

// --- Comments -----------------------------------------------------------------------------------

namespace {

// Opens `next` about the same article over `from`, titled `title`; with nowhere to push it is
// dropped.
template <class Next>
void openOnArticle(ArticleDetailScreen *from, Next *next, const QString &title)
{
    // The next screen gets the same article() record that this screen shows.
    next->setArticle(from->article());
    from->setNavTitle(next, title);
    // With no navigation controller nothing else holds the new screen, so it is deleted.
    if (auto *nav = from->navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

}  // namespace

void ArticleDetailScreen::openComments()
{
    openOnArticle(this, new CommentListScreen, QStringLiteral("评论"));
}

void ArticleDetailScreen::writeComment()
{
    openOnArticle(this, new CommentEditorScreen, QStringLiteral("发表评论"));
}

void ArticleDetailScreen::backToBeforeView()
{
    // The back event is reported after the base class's back handling has run.
    BaseScreen::backToBeforeView();
    platform::reportEvent("wenzhangxiangqing_back", "文章详情_返回");
}

KW_REGISTER_SCREEN("ArticleDetailScreen", "the demo teacher's first article",
                   [](platform::ScreenStage &stage) {
                       // Signs the demo account in, pushes the detail over a plain view
                       // controller, and waits 1500 ms for the page and the content.
                       previews::signIn(stage);
                       auto *detail = new ArticleDetailScreen;
                       detail->setArticle(previews::firstArticle(stage));
                       detail->setNavTitle(detail, QStringLiteral("文章详情"));
                       stage.push(detail, {new platform::ViewController});
                       stage.settle(1500);
                   })
KW_REGISTER_SCREEN("ArticleDetailScreen.menu", "the author's menu: 分享, 编辑, 删除",
                   [](platform::ScreenStage &stage) {
                       // Same as the preview above, then opens the menu and waits 50 ms; all three
                       // items appear only when the signed-in user wrote the article.
                       previews::signIn(stage);
                       auto *detail = new ArticleDetailScreen;
                       detail->setArticle(previews::firstArticle(stage));
                       detail->setNavTitle(detail, QStringLiteral("文章详情"));
                       stage.push(detail, {new platform::ViewController});
                       stage.settle(1500);
                       detail->moreTapped();
                       stage.settle(50);
                   })

}  // namespace articles

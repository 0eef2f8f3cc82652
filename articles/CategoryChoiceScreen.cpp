/*
 * Lists the article categories so a teacher can pick one before writing. viewDidLoad builds a
 * scrolling column ending in "查看更多↓" and a stretch, shows loading and asks for the categories.
 * answered() keeps them, and rebuild() puts up to m_itemNum rows above the button. "查看更多↓" raises
 * that limit to every category. A row pushes the editor with that category's id. Two screens-tool
 * entries show the screen, with the limit and after "查看更多↓".
 */
#include "articles/CategoryChoiceScreen.h"

#include "articles/ArticleEditorScreen.h"
#include "articles/ArticlePreviews.h"
#include "articles/CategoryRow.h"
#include "articles/ListParts.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(CategoryChoiceScreen, "KWArticleSortViewController")

CategoryChoiceScreen::CategoryChoiceScreen(QWidget *parent) : BaseScreen(parent) {}

void CategoryChoiceScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("xuanzefenlei_enter", "选择分类_进入");
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("categoryContent"));
    fill(content, style::background());
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_more = kit::button(QStringLiteral("查看更多↓"), kit::ButtonRole::Quiet, content);
    m_more->setObjectName(QStringLiteral("moreButton"));
    kit::styleLook(m_more, kit::ButtonRole::Quiet, 13);
    m_more->setFixedHeight(50);
    m_more->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_more->hide();
    connect(m_more, &QPushButton::clicked, this, [this] { moreTapped(); });
    // The button, then the stretch: rows inserted at indexes 0…n−1 land above the button, and the
    // stretch keeps the column at the top.
    m_column->addWidget(m_more);
    m_column->addStretch(1);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The loading overlay is shown only when none is there already, so there is never a second
    // one.
    if (!foundation::ui::loadingOverlay(this))
        foundation::ui::showLoading(this);
    m_call = api::categories([this](const ApiResult &r) { answered(r); });
}

void CategoryChoiceScreen::answered(const ApiResult &result)
{
    foundation::ui::hideLoading(this);
    // With no answer the no-network alert shows; an answered refusal shows the server's message,
    // or "加载失败". Either way the categories stay as they were.
    if (!result.answered()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    const auto categories = api::readCategories(result);
    if (!categories) {
        foundation::hud::showError(result.message(QStringLiteral("加载失败")), this);
        return;
    }
    m_categories = *categories;
    rebuild();
}

void CategoryChoiceScreen::rebuild()
{
    // The old rows are deleted before new ones go in, so a rebuild never doubles them; their
    // connections go with them.
    qDeleteAll(m_rows);
    m_rows.clear();
    // E.g. with 5 categories and a limit of 3, 3 rows show and the button stays; after moreTapped
    // the limit is 5, 5 rows show and the button hides.
    const int shown = qMin<int>(m_itemNum, m_categories.size());
    for (int i = 0; i < shown; ++i) {
        auto *row = new CategoryRow(m_categories.at(i).goodName);
        connect(row, &CategoryRow::clicked, this, [this, i] { categoryTapped(i); });
        m_column->insertWidget(i, row);
        m_rows.append(row);
    }
    m_more->setVisible(m_categories.size() > m_itemNum);
}

void CategoryChoiceScreen::moreTapped()
{
    m_itemNum = int(m_categories.size());
    rebuild();
}

void CategoryChoiceScreen::categoryTapped(int row)
{
    // An index outside the categories does nothing.
    if (row < 0 || row >= m_categories.size())
        return;
    auto *editor = new ArticleEditorScreen;
    editor->setArticleCategoryId(m_categories.at(row).goodId);
    setNavTitle(editor, QStringLiteral("发表文章"));
    // Without a navigation controller nothing takes the editor, so it is deleted.
    if (auto *nav = navigationController())
        nav->pushViewController(editor, true);
    else
        delete editor;
}

void CategoryChoiceScreen::backToBeforeView()
{
    BaseScreen::backToBeforeView();
    platform::reportEvent("xuanzefenlei_back", "选择分类_返回");
}

// The entry signs in and pushes the choice above a plain controller, then settles 400 to let the
// categories arrive.
KW_REGISTER_SCREEN("CategoryChoiceScreen", "the article categories, three shown",
                   [](platform::ScreenStage &stage) {
                       previews::signIn(stage);
                       auto *choice = new CategoryChoiceScreen;
                       choice->setNavTitle(choice, QStringLiteral("选择分类"));
                       stage.push(choice, {new platform::ViewController});
                       stage.settle(400);
                   })
KW_REGISTER_SCREEN("CategoryChoiceScreen.all", "every category after 查看更多↓",
                   [](platform::ScreenStage &stage) {
                       previews::signIn(stage);
                       auto *choice = new CategoryChoiceScreen;
                       choice->setNavTitle(choice, QStringLiteral("选择分类"));
                       stage.push(choice, {new platform::ViewController});
                       stage.settle(400);
                       // The second entry taps "查看更多↓" once the list has settled, so every
                       // category shows.
                       choice->moreTapped();
                       stage.settle(50);
                   })

}  // namespace articles

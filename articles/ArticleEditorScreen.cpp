/*
 * Builds the screen for writing or editing an article: a scrolling column holding the title field,
 * a layout of paragraph rows rebuilt from m_paragraphs after every change, and an "添加" button.
 * "添加" opens a dimmed chooser for a text or a picture paragraph. Pictures come from a picker
 * reached through an action sheet, and are either appended as a new paragraph or put in place of
 * the picture whose row was tapped (m_replacing). "发表" checks the input and starts one upload per
 * picture held in memory; every answer goes through uploadAnswered to saveIfReady, which sends the
 * single save only when nothing is pending and nothing failed. endSending ends each batch, and a
 * saved article pops back to the article list.
 */
#include "articles/ArticleEditorScreen.h"

#include "articles/ArticleListScreen.h"
#include "articles/ArticlePreviews.h"
#include "articles/ListParts.h"
#include "articles/ParagraphRow.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;
using platform::ImagePicker;

// The name given here is the same one pageName() returns.
KW_REGISTER_CLASS(ArticleEditorScreen, "KWArticlePublishViewController")

namespace {

// The paragraph-type chooser: the window dimmed, "文字" and "图片" in the middle; a tap on the
// dimmed part closes it.
class Chooser final : public QWidget
{
public:
    // The two button callbacks are connected below; close is kept for a release on the dimmed
    // part.
    Chooser(std::function<void()> text, std::function<void()> picture, std::function<void()> close)
        : m_close(std::move(close))
    {
        setObjectName(QStringLiteral("paragraphChooser"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
        column->setSpacing(0);
        // This stretch and the one after the picture button split the free height, so the two rows
        // sit in the middle.
        column->addStretch(1);
        auto *textButton = kit::button(QStringLiteral("文字"), kit::ButtonRole::WideRow, this);
        auto *pictureButton = kit::button(QStringLiteral("图片"), kit::ButtonRole::WideRow, this);
        for (QPushButton *b : {textButton, pictureButton}) {
            kit::styleLook(b, kit::ButtonRole::WideRow, 14);
            b->setFixedHeight(40);
        }
        column->addWidget(textButton);
        column->addWidget(kit::separator(Qt::Horizontal, this));
        column->addWidget(pictureButton);
        column->addStretch(1);
        // The chooser is the context, so the callbacks stop once it is deleted.
        connect(textButton, &QPushButton::clicked, this, std::move(text));
        connect(pictureButton, &QPushButton::clicked, this, std::move(picture));
    }

protected:
    // The whole area, behind the buttons, is filled with the half-dim colour; this is what dims
    // the window.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), foundation::style::halfDim());
    }
    // The buttons take their own clicks, so a left release reaching here comes from outside them.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_close();
    }

private:
    std::function<void()> m_close;
};

// Loading is shown and hidden through this, so both calls reach the same widget: the key window,
// or this screen when there is none.
QWidget *keyWindow(QWidget *fallback)
{
    QWidget *w = platform::Window::keyWindow();
    return w ? w : fallback;
}

}  // namespace

ArticleEditorScreen::ArticleEditorScreen(QWidget *parent) : BaseScreen(parent) {}

// A batch still out would leave its loading overlay on the window. The chooser may live in the
// window's overlay rather than under this screen, so it is removed here too.
ArticleEditorScreen::~ArticleEditorScreen()
{
    if (m_sending)
        foundation::ui::hideLoading(keyWindow(this));
    if (m_chooser)
        m_chooser->deleteLater();
}

// Call before viewDidLoad: the title field and the rows are built there from m_titleText and
// m_paragraphs. Each paragraph is copied into a new record, so edits stay out of the caller's
// records.
void ArticleEditorScreen::setArticleContent(const ArticleContent &content)
{
    m_editing = true;
    m_articleId = content.articleId;
    m_titleText = content.title;
    m_paragraphs.clear();
    for (const ParagraphRef &p : content.paragraphs)
        m_paragraphs.append(std::make_shared<Paragraph>(*p));
}

void ArticleEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("fabiaowenzhang_enter", "发表文章_进入");
    // Any earlier connection from the button to this screen is dropped, so a click runs
    // publishTapped alone.
    m_publish = setRightButton(QStringLiteral("发表"), foundation::style::white());
    m_publish->setObjectName(QStringLiteral("publishButton"));
    disconnect(m_publish, &QPushButton::clicked, this, nullptr);
    connect(m_publish, &QPushButton::clicked, this, [this] { publishTapped(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("editorContent"));
    fill(content, style::background());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 15, 0, 15);
    column->setSpacing(0);

    m_title = new QLineEdit(content);
    m_title->setObjectName(QStringLiteral("titleField"));
    m_title->setAccessibleName(QStringLiteral("文章标题"));
    m_title->setPlaceholderText(QStringLiteral("请输入文章标题"));
    m_title->setFixedHeight(50);
    m_title->setTextMargins(style::kMargin, 0, 0, 0);
    kit::style(m_title, kit::FieldRole::Filled);
    // The rule is given kTitleLimit (20); publishTapped checks the length again before anything is
    // sent.
    foundation::ui::editRules::install(m_title, foundation::ui::editRules::refuseInsertFromAndCut(kTitleLimit));
    adoptTextField(m_title);
    // Empty for a new article; the title of setArticleContent when editing.
    m_title->setText(m_titleText);
    column->addWidget(m_title);
    column->addSpacing(15);

    auto *rows = new QWidget(content);
    // m_column holds only the paragraph rows, so rebuildRows can empty and fill it without
    // touching the title or "添加".
    m_column = new QVBoxLayout(rows);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    column->addWidget(rows);
    column->addSpacing(15);

    m_add = kit::button(QStringLiteral("添加"), kit::ButtonRole::WideRow, content);
    m_add->setObjectName(QStringLiteral("addParagraphButton"));
    kit::styleLook(m_add, kit::ButtonRole::WideRow, 14);
    m_add->setFixedHeight(50);
    connect(m_add, &QPushButton::clicked, this, [this] { addTapped(); });
    column->addWidget(m_add);
    column->addStretch(1);
    m_scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    rebuildRows();
}

// Every row is thrown away and one is built per paragraph, in list order. hide() takes the old row
// off screen at once; deleteLater is needed because a row can be the sender of the signal that led
// here, as with deleteConfirmed.
void ArticleEditorScreen::rebuildRows()
{
    for (ParagraphRow *row : std::as_const(m_rows)) {
        // A row that is being edited keeps what was typed.
        row->storeText();
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const ParagraphRef &p : std::as_const(m_paragraphs)) {
        auto *row = new ParagraphRow(p, &m_paragraphs);
        connect(row, &ParagraphRow::deleteConfirmed, this, &ArticleEditorScreen::deleteParagraph);
        // Editing a row scrolls it to the top, and ending the edit scrolls back to the offset
        // saved at that moment.
        connect(row, &ParagraphRow::editingBegan, this, &ArticleEditorScreen::scrollTo);
        connect(row, &ParagraphRow::editingEnded, this, [this] { scrollBack(); });
        connect(row, &ParagraphRow::pictureTapped, this,
                [this](const ParagraphRef &paragraph) { openSourceSheet(paragraph); });
        m_column->addWidget(row);
        m_rows.append(row);
    }
}

// Example: three picture paragraphs, one picked but not uploaded, one holding an upload path, one
// with neither, count 2.
int ArticleEditorScreen::pictureCount() const
{
    // Every picture the article holds counts, whatever its address looks like: one in memory,
    // a full address, or a path of the upload server (as a saved article brings its pictures
    // back). Otherwise editing a saved article would take pictures past the ten.
    int n = 0;
    for (const ParagraphRef &p : m_paragraphs)
        if (p->isPicture() && (p->holdsPicture() || !p->content.isEmpty()))
            ++n;
    return n;
}

// --- Adding -------------------------------------------------------------------------------------

void ArticleEditorScreen::addTapped()
{
    // Typing is ended first, so text in a field is not left half-entered under the chooser.
    if (auto *w = platform::Window::keyWindow())
        w->endEditing(true);
    // A picture picked from this path is appended, not put in place of an earlier row's picture.
    m_replacing.reset();
    // Only one chooser at a time: any open one is removed first.
    closeChooser();
    auto *chooser = new Chooser([this] { addTextParagraph(); }, [this] { addPictureTapped(); },
                                [this] { closeChooser(); });
    // m_chooser becomes null by itself once the chooser is deleted, which chooser() and
    // closeChooser rely on.
    m_chooser = chooser;
    if (auto *window = platform::Window::keyWindow()) {
        window->addOverlay(chooser);
        chooser->show();
    } else {
        // Without a window the chooser lies over this screen instead: an overlay, in no layout.
        chooser->setParent(this);
        chooser->setGeometry(rect());
        chooser->show();
    }
}

void ArticleEditorScreen::closeChooser()
{
    if (!m_chooser)
        return;
    m_chooser->hide();
    m_chooser->deleteLater();
    m_chooser = nullptr;
}

// A new text paragraph starts empty, carrying today's day string under "timeStamp"; publishTapped
// refuses it until it has text.
void ArticleEditorScreen::addTextParagraph()
{
    closeChooser();
    auto p = std::make_shared<Paragraph>();
    p->type = QStringLiteral("text");
    p->extra.insert(QStringLiteral("timeStamp"),
                    foundation::calendar::dayStringFromDate(foundation::dates::DeviceClock::now()));
    m_paragraphs.append(p);
    rebuildRows();
}

void ArticleEditorScreen::addPictureTapped()
{
    closeChooser();
    // The limit is checked only when adding: with 10 pictures "图片最多添加10张" shows, with 9 the sheet
    // opens. Replacing a picture goes straight to openSourceSheet and does not change the count.
    if (pictureCount() >= kPictureLimit) {
        foundation::hud::showError(QStringLiteral("图片最多添加10张"), this);
        return;
    }
    openSourceSheet(nullptr);
}

// replacing is null for a new picture, or the paragraph whose picture is tapped. The sheet's
// actions hold a guarded pointer, so they do nothing once the screen is gone.
void ArticleEditorScreen::openSourceSheet(const ParagraphRef &replacing)
{
    m_replacing = replacing;
    auto *sheet = new platform::AlertController(QString(), QString(), platform::AlertController::ActionSheet);
    QPointer<ArticleEditorScreen> self(this);
    sheet->addButton(QStringLiteral("拍照"), platform::AlertController::Default, [self] {
        if (self)
            self->openPicker(true);
    });
    sheet->addButton(QStringLiteral("从相册中选择"), platform::AlertController::Default, [self] {
        if (self)
            self->openPicker(false);
    });
    sheet->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    sheet->show();
}

void ArticleEditorScreen::openPicker(bool camera)
{
    // Without a camera the message shows and no picker opens.
    if (camera && !ImagePicker::isSourceTypeAvailable(ImagePicker::Source::Camera)) {
        platform::AlertController::showMessage(QString(), QStringLiteral("亲，照相功能要真机测试才行哦"),
                                               QStringLiteral("我知道了"));
        return;
    }
    // The picker is made once and reused; only its source changes from call to call.
    if (!m_picker) {
        m_picker = new ImagePicker(this);
        m_picker->setAllowsEditing(true);
        connect(m_picker, &ImagePicker::picked, this, [this](const QImage &original, const QImage &edited) {
            // The edited image is used when there is one, else the original.
            picked(edited.isNull() ? original : edited);
        });
    }
    m_picker->setSourceType(camera ? ImagePicker::Source::Camera : ImagePicker::Source::PhotoLibrary);
    m_picker->present(this);
}

// A null image changes nothing. The replaced paragraph must still be in the list: if its row was
// deleted while the picker was open, the picture is appended as a new paragraph.
void ArticleEditorScreen::picked(const QImage &image)
{
    if (image.isNull())
        return;
    if (m_replacing && m_paragraphs.contains(m_replacing)) {
        m_replacing->picture = image;
        // The old address is dropped, so the new picture is uploaded at the next "发表".
        m_replacing->content.clear();
    } else {
        auto p = std::make_shared<Paragraph>();
        p->type = QStringLiteral("img");
        p->picture = image;
        m_paragraphs.append(p);
    }
    m_replacing.reset();
    rebuildRows();
}

void ArticleEditorScreen::deleteParagraph(const ParagraphRef &paragraph)
{
    // By identity: another paragraph with the same entries stays.
    if (m_paragraphs.removeOne(paragraph))
        rebuildRows();
}

// The current offset is kept for scrollBack, then the row's top is scrolled to the top of the
// view. The row's position comes from mapping it into the content widget.
void ArticleEditorScreen::scrollTo(const ParagraphRef &paragraph)
{
    m_savedOffset = m_scroll->verticalScrollBar()->value();
    for (ParagraphRow *row : std::as_const(m_rows))
        if (row->paragraph() == paragraph)
            m_scroll->verticalScrollBar()->setValue(row->mapTo(m_scroll->widget(), QPoint()).y());
}

void ArticleEditorScreen::scrollBack() { m_scroll->verticalScrollBar()->setValue(m_savedOffset); }

// --- Publishing ---------------------------------------------------------------------------------

void ArticleEditorScreen::publishTapped()
{
    // A tap during a batch is ignored.
    if (m_sending)
        return;
    if (auto *w = platform::Window::keyWindow())
        w->endEditing(true);
    // Text typed into every row is stored into its paragraph before the checks read content.
    for (ParagraphRow *row : std::as_const(m_rows))
        row->storeText();
    const QString title = m_title->text();
    QString problem;
    // Only the first failing check is shown: an empty title with no paragraphs gives "请填写标题"
    // alone. Only text paragraphs are checked for emptiness.
    if (title.isEmpty())
        problem = QStringLiteral("请填写标题");
    else if (title.length() > kTitleLimit)
        problem = QStringLiteral("标题长度不能超过20个字");
    else if (m_paragraphs.isEmpty())
        problem = QStringLiteral("内容不能为空");
    else
        for (const ParagraphRef &p : std::as_const(m_paragraphs))
            if (p->isText() && p->content.isEmpty()) {
                problem = QStringLiteral("段落不能为空");
                break;
            }
    if (!problem.isEmpty()) {
        foundation::hud::showError(problem, this);
        return;
    }
    platform::reportEvent("fabiaowenzhang_wancheng_click", "发表文章_完成_点击");
    // From here to endSending the button stays disabled and the loading overlay shows.
    m_sending = true;
    m_batchFailed = false;
    m_publish->setEnabled(false);
    foundation::ui::showLoading(keyWindow(this));
    m_uploads.clear();
    for (const ParagraphRef &p : std::as_const(m_paragraphs)) {
        // Only pictures still in memory are uploaded; those already holding a path, from a saved
        // article or an earlier batch, are sent as they are.
        if (!p->holdsPicture())
            continue;
        // Each call is kept beside its paragraph, so saveIfReady can see whether any upload is
        // still pending.
        m_uploads.emplace_back(p, foundation::net::ApiCall());
        m_uploads.back().second = api::uploadPicture(p->picture, [this, p](const ApiResult &r) {
            uploadAnswered(p, r);
        });
    }
    // With no pictures to upload, the save goes out from here at once.
    saveIfReady();
}

void ArticleEditorScreen::uploadAnswered(const ParagraphRef &paragraph, const ApiResult &result)
{
    // A stored path replaces the picture in memory, so a later "发表" sends the path and does not
    // upload it again. A failure only marks the batch; the other uploads still finish.
    if (const auto path = api::readUploadPath(result)) {
        paragraph->content = *path;
        paragraph->picture = QImage();
    } else {
        m_batchFailed = true;
    }
    saveIfReady();
}

void ArticleEditorScreen::saveIfReady()
{
    // The batch's save goes out once, after its last upload answered, and only when all of them
    // stored their paths.
    for (const auto &upload : m_uploads)
        if (upload.second.isPending())
            return;
    // A save already out is not sent twice.
    if (m_save.isPending())
        return;
    if (m_batchFailed) {
        endSending();
        foundation::hud::showError(QStringLiteral("上传出错了，请重新上传"), this);
        return;
    }
    // A picture still held in memory also stops the save, so nothing is saved without its upload
    // path.
    for (const ParagraphRef &p : std::as_const(m_paragraphs))
        if (p->holdsPicture())
            return;
    m_uploads.clear();
    // Editing sends the article's id and no category; a new article sends no id and its category.
    m_save = api::save(m_editing ? m_articleId : QString(), m_title->text(),
                       m_editing ? QString() : m_categoryId, m_paragraphs,
                       [this](const ApiResult &r) { saveAnswered(r); });
}

// The batch ends first, so "发表" is enabled again whatever the answer. No answer gives the
// no-network alert; a refusal gives the server's message, or "发表失败".
void ArticleEditorScreen::saveAnswered(const ApiResult &result)
{
    endSending();
    if (!result.answered()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    if (!result.succeeded()) {
        foundation::hud::showError(result.message(QStringLiteral("发表失败")), this);
        return;
    }
    auto *nav = navigationController();
    if (!nav)
        return;
    // The first list screen in the stack is popped to, where viewWillAppear loads the list again.
    // With none in the stack the editor stays.
    for (platform::ViewController *screen : nav->viewControllers()) {
        if (qobject_cast<ArticleListScreen *>(screen)) {
            nav->popToViewController(screen, true);
            return;
        }
    }
}

void ArticleEditorScreen::endSending()
{
    // Returns at once when no batch is out, so a second call changes nothing.
    if (!m_sending)
        return;
    m_sending = false;
    m_publish->setEnabled(true);
    foundation::ui::hideLoading(keyWindow(this));
}

void ArticleEditorScreen::backToBeforeView()
{
    BaseScreen::backToBeforeView();
    platform::reportEvent("fabiaowezhang_back", "发表文章_返回");
}

// New-article preview: category "1", pushed above a plain screen.
KW_REGISTER_SCREEN("ArticleEditorScreen", "a new article: its title and the 添加 button",
                   [](platform::ScreenStage &stage) {
                       auto *editor = new ArticleEditorScreen;
                       editor->setArticleCategoryId(QStringLiteral("1"));
                       editor->setNavTitle(editor, QStringLiteral("发表文章"));
                       stage.push(editor, {new platform::ViewController});
                       stage.settle(100);
                   })
KW_REGISTER_SCREEN("ArticleEditorScreen.paragraphs", "an article with a text and a picture paragraph",
                   [](platform::ScreenStage &stage) {
                       // Editing preview: the picture is only in memory, and setArticleContent
                       // runs before the push so viewDidLoad shows the title and both rows.
                       ArticleContent content;
                       content.articleId = QStringLiteral("11");
                       content.title = QStringLiteral("如何帮孩子养成预习的习惯");
                       auto text = std::make_shared<Paragraph>();
                       text->type = QStringLiteral("text");
                       text->content = QStringLiteral("预习不是把课本提前读一遍，而是带着问题去读。");
                       auto picture = std::make_shared<Paragraph>();
                       picture->type = QStringLiteral("img");
                       QImage image(345, 200, QImage::Format_RGB32);
                       image.fill(style::cyan());
                       picture->picture = image;
                       content.paragraphs = {text, picture};
                       auto *editor = new ArticleEditorScreen;
                       editor->setArticleContent(content);
                       editor->setNavTitle(editor, QStringLiteral("发表文章"));
                       stage.push(editor, {new platform::ViewController});
                       stage.settle(100);
                   })
KW_REGISTER_SCREEN("ArticleEditorScreen.chooser", "添加 tapped: 文字 or 图片",
                   [](platform::ScreenStage &stage) {
                       auto *editor = new ArticleEditorScreen;
                       editor->setNavTitle(editor, QStringLiteral("发表文章"));
                       stage.push(editor, {new platform::ViewController});
                       stage.settle(100);
                       // The chooser opens only after the screen has settled.
                       editor->addTapped();
                       stage.settle(50);
                   })

}  // namespace articles

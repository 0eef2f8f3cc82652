/*
 * Lets the user type a comment and send it for the article set by setArticle(). Each edit
 * refreshes the "剩余N字" counter, and text at or past kLimit is cut back on the next event-loop
 * turn. publishTapped() starts one publishComment call and shows the loading overlay, and
 * answered() ends the sending state before it reports the outcome or pops back. m_sending ties the
 * disabled button, the overlay and the destructor together.
 */
#include "articles/CommentEditorScreen.h"

#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(CommentEditorScreen, "KWCommentPublishViewController")

namespace {
// The loading overlay goes on the key window when there is one, otherwise on this screen.
QWidget *keyWindowOr(QWidget *fallback)
{
    QWidget *w = platform::Window::keyWindow();
    return w ? w : fallback;
}
// The count never goes below zero: text of 230 characters, held until the queued cut, shows 剩余0字.
QString remainText(int length) { return QStringLiteral("剩余%1字").arg(qMax(0, CommentEditorScreen::kLimit - length)); }
}  // namespace

CommentEditorScreen::CommentEditorScreen(QWidget *parent) : BaseScreen(parent) {}

CommentEditorScreen::~CommentEditorScreen()
{
    // A screen destroyed mid-send still removes the overlay it put up.
    if (m_sending)
        foundation::ui::hideLoading(keyWindowOr(this));
}

void CommentEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    m_publish = setRightButton(QStringLiteral("发表"), foundation::style::white());
    m_publish->setObjectName(QStringLiteral("publishButton"));
    // Drops whatever setRightButton connected from the button to this screen, so a tap runs
    // publishTapped() only.
    disconnect(m_publish, &QPushButton::clicked, this, nullptr);
    connect(m_publish, &QPushButton::clicked, this, [this] { publishTapped(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    m_text = new foundation::ui::PlaceholderTextEdit(this);
    m_text->setObjectName(QStringLiteral("commentText"));
    m_text->setAccessibleName(QStringLiteral("评论内容"));
    m_text->setPlaceholder(QStringLiteral("请输入内容"));
    m_text->setXOffest(10);
    m_text->setYOffest(10);
    // Typed text starts where the placeholder stands.
    m_text->document()->setDocumentMargin(10);
    m_text->setFont(style::systemFont(14));
    m_text->setFixedHeight(160);
    m_text->setFrameShape(QFrame::NoFrame);
    connect(m_text, &QPlainTextEdit::textChanged, this, &CommentEditorScreen::textChanged);
    column->addWidget(m_text);
    // The counter sits in the text area's lower right corner.
    m_remain = kit::label(remainText(0), kit::TextRole::Secondary, m_text);
    m_remain->setObjectName(QStringLiteral("remainLabel"));
    m_remain->setFont(style::systemFont(12));
    m_remain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_remain->setFixedSize(120, 30);
    auto *corner = new QVBoxLayout(m_text);
    corner->setContentsMargins(0, 0, style::kMargin, 0);
    corner->addStretch(1);
    corner->addWidget(m_remain, 0, Qt::AlignRight);
    m_remain->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addStretch(1);
}

void CommentEditorScreen::textChanged()
{
    const QString text = m_text->text();
    m_remain->setText(remainText(int(text.length())));
    // Reaching exactly kLimit queues nothing harmful: the queued step returns when the text is not
    // longer than kLimit. m_cutQueued keeps a burst of edits to one queued cut.
    if (text.length() < kLimit || m_cutQueued)
        return;
    // Cut on the next turn, once the input method has finished composing; an emoji stays whole.
    m_cutQueued = true;
    // The screen may be gone when the queued call runs; the guard makes the call do nothing then.
    QPointer<CommentEditorScreen> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->m_cutQueued = false;
            // The text is read again because it may have changed since the cut was queued.
            const QString now = self->m_text->text();
            if (now.length() <= kLimit)
                return;
            // Blocking signals keeps setText from re-entering textChanged(), so the counter is set
            // by hand below from the text actually kept, which may be shorter than kLimit.
            const QSignalBlocker block(self->m_text);
            self->m_text->setText(foundation::ui::editRules::cutToLength(now, kLimit));
            self->m_text->moveCursor(QTextCursor::End);
            self->m_remain->setText(remainText(int(self->m_text->text().length())));
        },
        Qt::QueuedConnection);
}

void CommentEditorScreen::publishTapped()
{
    // A second tap while a send is pending, a missing article or an article without an id sends
    // nothing.
    if (m_sending || !m_article || m_article->articleId.isEmpty())
        return;
    const QString text = m_text->text();
    if (text.isEmpty()) {
        foundation::hud::showError(QStringLiteral("评论内容不能为空"), this);
        return;
    }
    m_sending = true;
    m_publish->setEnabled(false);
    foundation::ui::showLoading(keyWindowOr(this));
    // Holding the call in m_call keeps it tied to this screen until the reply comes.
    m_call = api::publishComment(m_article->articleId, text, [this](const ApiResult &r) { answered(r); });
}

void CommentEditorScreen::endSending()
{
    // Guarded so the overlay is hidden and the button re-enabled once per send.
    if (!m_sending)
        return;
    m_sending = false;
    m_publish->setEnabled(true);
    foundation::ui::hideLoading(keyWindowOr(this));
}

void CommentEditorScreen::answered(const ApiResult &result)
{
    // Sending ends before any branch, so after a failure the button is usable again and the text
    // is still there.
    endSending();
    if (!result.answered()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    if (!result.succeeded()) {
        foundation::hud::showError(result.message(QStringLiteral("评论失败")), this);
        return;
    }
    // The article is shared with the screen that opened this one, so the raised count shows there
    // after the pop.
    m_article->comments += 1;
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

// Preview: an editor for article "11" pushed above a plain screen, so a successful send has
// somewhere to pop back to; the text is typed after the first settle, once the view has loaded.
KW_REGISTER_SCREEN("CommentEditorScreen", "writing a comment",
                   [](platform::ScreenStage &stage) {
                       auto *editor = new CommentEditorScreen;
                       auto article = std::make_shared<Article>();
                       article->articleId = QStringLiteral("11");
                       editor->setArticle(article);
                       editor->setNavTitle(editor, QStringLiteral("发表评论"));
                       stage.push(editor, {new platform::ViewController});
                       stage.settle(50);
                       editor->textView()->setText(QStringLiteral("谢谢老师的分享，很受启发！"));
                       stage.settle(50);
                   })

}  // namespace articles

/*
 * Builds the editor row for one shared paragraph, either a text edit or a picture view chosen by
 * the paragraph's kind, with the delete button laid over it in the same grid cell. Focus changes
 * of the text edit go through the event filter: they are re-emitted as signals, and losing focus
 * writes the text back into the paragraph. Each text change compares the length with an allowance
 * taken from the other paragraphs' stored text and may queue a cut. Picture clicks and confirmed
 * deletes leave the row as signals carrying the paragraph.
 */
#include "articles/ParagraphRow.h"

#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>

namespace articles {

namespace style = foundation::style;
using foundation::images::imageNamed;

namespace {

// The picture of a picture paragraph: whatever it is given (in memory, or loaded from its
// address at its own size) fills the view with its aspect kept, the overflow cut off. Its size
// comes from the row, never from the picture, so a large picture cannot widen the editor past
// the window (and push the delete buttons off it).
class PictureView final : public QLabel
{
public:
    explicit PictureView(QWidget *parent) : QLabel(parent)
    {
        // With an ignored horizontal policy and a width hint of 0, the layout may give the view
        // any width, while the height stays at whatever the row fixes.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {0, height()}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap shown = pixmap();
        if (shown.isNull() || width() <= 0 || height() <= 0)
            return;
        // Scaled once per picture and size, not on every paint.
        if (m_key != shown.cacheKey() || m_filled.size() != size()) {
            m_key = shown.cacheKey();
            const QPixmap scaled =
                shown.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // The crop is centred: a 600×300 picture in a 300×200 view scales to 400×200 and is
            // copied from x = 50, y = 0.
            m_filled = scaled.copy((scaled.width() - width()) / 2, (scaled.height() - height()) / 2,
                                   width(), height());
        }
        QPainter(this).drawPixmap(0, 0, m_filled);
    }

private:
    qint64 m_key = 0;
    QPixmap m_filled;
};

}  // namespace

ParagraphRow::ParagraphRow(ParagraphRef paragraph, const QList<ParagraphRef> *paragraphs,
                           QWidget *parent)
    : QWidget(parent), m_paragraph(std::move(paragraph)), m_paragraphs(paragraphs)
{
    setFixedHeight(kHeight);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    m_delete = foundation::ui::kit::iconButton(QString(), QStringLiteral("删除"), QSize(30, 30), this);
    m_delete->setObjectName(QStringLiteral("paragraphDelete"));
    m_delete->setIcon(QIcon(imageNamed(QStringLiteral("teacher_result_delete.png"))));
    connect(m_delete, &QPushButton::clicked, this, &ParagraphRow::askDelete);

    // A paragraph that is neither text nor picture gets only the delete button, at the top left
    // with no margins.
    if (m_paragraph->isText()) {
        grid->setContentsMargins(0, 15, 0, 0);
        m_text = new foundation::ui::PlaceholderTextEdit(this);
        m_text->setObjectName(QStringLiteral("paragraphText"));
        m_text->setAccessibleName(QStringLiteral("段落"));
        m_text->setPlaceholder(QStringLiteral("这里填写内容"));
        m_text->setXOffest(8);
        m_text->setYOffest(5);
        m_text->setFont(style::systemFont(15));
        m_text->setFixedHeight(200);
        m_text->setFrameShape(QFrame::NoFrame);
        if (!m_paragraph->content.isEmpty())
            m_text->setText(m_paragraph->content);
        // Filtering the edit's events is what lets eventFilter see its FocusIn and FocusOut.
        m_text->installEventFilter(this);
        connect(m_text, &QPlainTextEdit::textChanged, this, &ParagraphRow::textChanged);
        grid->addWidget(m_text, 0, 0);
        // The button shares cell (0, 0) with the content, aligned to its corner rather than taking
        // its own column.
        grid->addWidget(m_delete, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    } else if (m_paragraph->isPicture()) {
        grid->setContentsMargins(style::kMargin, 15, style::kMargin, 0);
        m_picture = new PictureView(this);
        m_picture->setObjectName(QStringLiteral("paragraphPicture"));
        m_picture->setAccessibleName(QStringLiteral("图片"));
        m_picture->setFixedHeight(200);
        m_picture->setCursor(Qt::PointingHandCursor);
        m_picture->installEventFilter(this);
        // A picture held in memory wins over the address in content; with neither, the view stays
        // empty.
        if (m_paragraph->holdsPicture())
            m_picture->setPixmap(QPixmap::fromImage(m_paragraph->picture));
        else if (!m_paragraph->content.isEmpty())
            foundation::webImage::setImageWithUrl(m_picture, m_paragraph->content);
        grid->addWidget(m_picture, 0, 0);
        grid->addWidget(m_delete, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    } else {
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(m_delete, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // The button was created before the content widget, so without raise() the content would be
    // stacked above it and hide it.
    m_delete->raise();
}

// Only the stored content of the other text paragraphs counts, compared by reference, so text
// typed but not yet stored in another row is not subtracted. Example: others hold 19,990
// characters, so this paragraph's allowance is 10.
int ParagraphRow::leftNumOfText() const
{
    int others = 0;
    for (const ParagraphRef &p : *m_paragraphs)
        if (p != m_paragraph && p->isText())
            others += int(p->content.length());
    return qMax(0, kArticleTextLimit - others);
}

void ParagraphRow::storeText()
{
    // Picture rows have no text edit, so this does nothing for them.
    if (m_text)
        m_paragraph->content = m_text->text();
}

void ParagraphRow::textChanged()
{
    // The cut runs on the next turn of the event loop, after the input method has finished
    // composing, so it also catches text that arrived through composition.
    if (m_cutQueued || m_text->text().length() < leftNumOfText())
        return;
    m_cutQueued = true;
    // The QPointer lets the queued call skip a row that was deleted before it ran.
    QPointer<ParagraphRow> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->m_cutQueued = false;
            // The allowance is computed again, since stored paragraphs may have changed before the
            // queued call ran.
            const int allowance = self->leftNumOfText();
            const QString text = self->m_text->text();
            if (text.length() < allowance)
                return;
            if (text.length() > allowance) {
                // Blocking the edit's signals keeps setText from re-entering textChanged and
                // queuing another check.
                const QSignalBlocker block(self->m_text);
                self->m_text->setText(foundation::ui::editRules::cutToLength(text, allowance));
                self->m_text->moveCursor(QTextCursor::End);
            }
            // The message shows both after a cut and when the text is exactly at the allowance and
            // is left as it is.
            foundation::hud::showError(QStringLiteral("文章长度限制为20000字"));
        },
        Qt::QueuedConnection);
}

bool ParagraphRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusIn) {
            emit editingBegan(m_paragraph);
        } else if (event->type() == QEvent::FocusOut) {
            emit editingEnded(m_paragraph);
            // The signal is emitted before the text is stored, so slots connected to editingEnded
            // still see the paragraph's previous content.
            storeText();
        }
    } else if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            emit pictureTapped(m_paragraph);
    }
    // The base result is returned, so the watched widgets still receive every event they are sent.
    return QWidget::eventFilter(watched, event);
}

void ParagraphRow::askDelete()
{
    auto *alert = new platform::AlertController(QString(), QStringLiteral("确定要删除么"));
    QPointer<ParagraphRow> self(this);
    // The paragraph reference is copied into the button's closure, so the signal carries it
    // without reading the row's member again.
    const ParagraphRef paragraph = m_paragraph;
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Default, [self, paragraph] {
        if (self)
            emit self->deleteConfirmed(paragraph);
    });
    alert->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    alert->show();
}

}  // namespace articles

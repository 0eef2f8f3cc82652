/*
 * Builds the face panel: EmojiGrid makes one flat key per emoji plus a delete key and a send key,
 * places them by hand on an eight-by-five grid each time it is resized, and emits which key was
 * pressed. EmojiPanel wraps the grid with a 5-point margin on grey and turns the grid's face and
 * delete signals into its single selectedFacialView(face, isDelete) signal, passing sendFace
 * through unchanged.
 */
#include "messaging/EmojiPanel.h"

#include "foundation/ui/Style.h"
#include "messaging/Emoji.h"
#include "platform/ui/Images.h"
#include "shell/LocalizedString.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace messaging {

namespace style = foundation::style;

namespace {

QFont emojiFont()
{
    QFont f;
    // Colour emoji families are asked for by name; whichever the system has is used.
    f.setFamilies({QStringLiteral("Apple Color Emoji"), QStringLiteral("Noto Color Emoji")});
    f.setPixelSize(29);
    return f;
}

// A key of the grid: an emoji, a picture or a title on a colour, painted flat.
class Key final : public QAbstractButton
{
public:
    Key(QWidget *parent, const QString &title, const QFont &font, const QString &picture = {},
        QColor fill = {})
        : QAbstractButton(parent), m_picture(picture), m_fill(fill)
    {
        setText(title);
        setFont(font);
        // No focus, so pressing a key does not take the keyboard focus away from wherever it is.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A coloured key darkens by 20% while pressed; an uncoloured one only shows the dim fill
        // while pressed.
        if (m_fill.isValid())
            p.fillRect(rect(), isDown() ? m_fill.darker(120) : m_fill);
        else if (isDown())
            p.fillRect(rect(), style::dim());
        // A picture key draws its picture at 80% of the key, keeping its shape and centred, and
        // never draws its title.
        if (!m_picture.isEmpty()) {
            const QPixmap pm = platform::Images::named(m_picture, QSize(30, 30));
            const QSizeF s = pm.deviceIndependentSize().scaled(QSizeF(size()) * 0.8,
                                                               Qt::KeepAspectRatio);
            p.drawPixmap(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2),
                                s),
                         pm, QRectF(pm.rect()));
            return;
        }
        p.setPen(m_fill.isValid() ? style::white() : style::text());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QString m_picture;
    QColor m_fill;
};

}  // namespace

EmojiGrid::EmojiGrid(QWidget *parent) : QWidget(parent), m_faces(emoji::allEmoji())
{
    const QFont faceFont = emojiFont();
    for (int i = 0; i < m_faces.size(); ++i) {
        // Each key captures its index, so a tap emits the face at that index in m_faces.
        auto *key = new Key(this, m_faces[i], faceFont);
        key->setAccessibleName(m_faces[i]);
        connect(key, &QAbstractButton::clicked, this,
                [this, i] { emit selectedFacialView(m_faces.at(i)); });
        m_keys.append(key);
    }
    // The delete key has no title; it shows the "faceDelete" picture and uses the grid's own font.
    m_delete = new Key(this, QString(), font(), QStringLiteral("faceDelete"));
    m_delete->setAccessibleName(QStringLiteral("删除"));
    connect(m_delete, &QAbstractButton::clicked, this, &EmojiGrid::deleteSelected);
    m_send = new Key(this, shell::localizedString(QStringLiteral("send")),
                     style::systemFont(style::kBodyPoints), QString(),
                     style::color(style::kSendKey));
    m_send->setAccessibleName(m_send->text());
    connect(m_send, &QAbstractButton::clicked, this, &EmojiGrid::sendFace);
}

QAbstractButton *EmojiGrid::key(int tag) const
{
    // The delete tag is checked first; the send key has no tag, and any other tag outside the
    // emoji indexes gives null.
    if (tag == kDeleteTag)
        return m_delete;
    return tag >= 0 && tag < m_keys.size() ? m_keys.at(tag) : nullptr;
}

void EmojiGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The keys are placed by hand, so every resize has to place them again.
    loadFacialView();
}

// Eight columns and five rows over the whole grid; the last row holds the three last emoji on
// the left and the send and delete keys on the right. The keys are placed by hand: the send key
// straddles two cells inset from their edges, which no grid layout gives.
void EmojiGrid::loadFacialView()
{
    // For a 320 by 200 grid a cell is 40 by 40: delete sits at (280, 160, 40, 40), send at (230,
    // 165, 50, 30), and emoji 32 to 34 take the first three cells of the last row.
    const double w = width() / 8.0;
    const double h = height() / 5.0;
    auto place = [](QWidget *key, double x, double y, double kw, double kh) {
        key->setGeometry(qRound(x), qRound(y), qRound(kw), qRound(kh));
    };
    place(m_delete, 7 * w, 4 * h, w, h);
    place(m_send, 6 * w - 10, 4 * h + 5, w + 10, h - 10);
    for (int i = 0; i < m_keys.size(); ++i)
        place(m_keys[i], (i % 8) * w, (i / 8) * h, w, h);
}

EmojiPanel::EmojiPanel(QWidget *parent) : QWidget(parent), m_grid(new EmojiGrid(this))
{
    auto *frame = new QVBoxLayout(this);
    // No size constraint, so the panel keeps whatever size its parent gives it.
    frame->setSizeConstraint(QLayout::SetNoConstraint);
    frame->setContentsMargins(5, 5, 5, 5);
    frame->addWidget(m_grid);
    setObjectName(QStringLiteral("facePanel"));
    setAccessibleName(QStringLiteral("表情"));
    // A face press becomes (face, false); a delete press becomes ("", true).
    connect(m_grid, &EmojiGrid::selectedFacialView, this,
            [this](const QString &face) { emit selectedFacialView(face, false); });
    connect(m_grid, &EmojiGrid::deleteSelected, this,
            [this] { emit selectedFacialView(QString(), true); });
    connect(m_grid, &EmojiGrid::sendFace, this, &EmojiPanel::sendFace);
}

bool EmojiPanel::stringIsFace(const QString &text) const
{
    // An exact match against the grid's faces; a text holding two emoji, or any other text, gives
    // false.
    return m_grid->faces().contains(text);
}

void EmojiPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::color(style::kPanelGrey));
}

}  // namespace messaging

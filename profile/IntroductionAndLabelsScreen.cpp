/*
 * Shows the teacher's labels and introduction read-only, and reload rebuilds both from m_record.
 * viewDidLoad lays out two sections. Each header carries a tap strip that opens the matching
 * editor, and reload then runs with whatever record is already set. viewWillAppear fetches the
 * teacher detail each time and reloads when it answers; an answer without a record keeps the old
 * one. showRecord cancels that fetch, so a late answer cannot overwrite a record that was handed
 * in.
 */
#include "profile/IntroductionAndLabelsScreen.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "profile/IntroductionEditorScreen.h"
#include "profile/ProfileUi.h"
#include "profile/TeachingFeaturesEditorScreen.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

// A plain widget filled with white, used for both the headers and the content rows.
QWidget *whiteRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    fillWith(row, style::white());
    return row;
}

}  // namespace

IntroductionAndLabelsScreen::IntroductionAndLabelsScreen(QWidget *parent) : BaseScreen(parent) {}

// Wraps the text to the screen width less 30 at the given point size. The 10000 height only bounds
// the measurement. On a 375-point screen the width is 345; a text that wraps to 34 points high
// gives 54.
int IntroductionAndLabelsScreen::textHeight(const QString &text, int points)
{
    if (text.isEmpty())
        return 21;
    const int width = platform::Device::screenSizePoints().width() - 30;
    const QFontMetrics metrics(style::systemFont(points));
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
    return bounds.height() + 20;
}

// The tap button is written through `button` so the caller can keep it in a member. The header
// itself is returned for the layout.
QWidget *IntroductionAndLabelsScreen::sectionHeader(const QString &title, QPushButton **button)
{
    QWidget *header = whiteRow(this);
    header->setFixedHeight(26);
    // The title is centred across the whole header; the pencil and the tap area lie over it.
    auto *stack = new QGridLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *label = kit::label(title, kit::TextRole::Body, header);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::systemFont(14));
    stack->addWidget(label, 0, 0);
    auto *pencilRow = new QHBoxLayout;
    pencilRow->setContentsMargins(0, 3, 10, 0);
    pencilRow->addStretch(1);
    auto *edit = new QLabel(header);
    edit->setFixedSize(20, 18);
    edit->setScaledContents(true);
    edit->setPixmap(platform::Images::named(QStringLiteral("编辑.png"), QSize(20, 18)));
    pencilRow->addWidget(edit, 0, Qt::AlignTop);
    stack->addLayout(pencilRow, 0, 0);
    // The tap area is the header's upper 20 points.
    *button = kit::button(QString(), kit::ButtonRole::Plain, header);
    (*button)->setAccessibleName(title);
    (*button)->setFixedHeight(20);
    (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button shares the grid cell with the label and the pencil, and it is created after both,
    // so it lies above them and takes the taps.
    stack->addWidget(*button, 0, 0, Qt::AlignTop);
    return header;
}

void IntroductionAndLabelsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("简介及标签"));
    platform::Analytics::shared().event(QStringLiteral("enter_teacherIntroduct"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    column->addWidget(sectionHeader(QStringLiteral("标签"), &m_labelsHeader));
    m_labelsRow = whiteRow(this);
    m_labelsRow->setFixedHeight(44);
    column->addWidget(m_labelsRow);
    column->addSpacing(10);
    column->addWidget(sectionHeader(QStringLiteral("个人简介"), &m_introductionHeader));
    m_introductionRow = whiteRow(this);
    auto *introduction = new QVBoxLayout(m_introductionRow);
    introduction->setContentsMargins(20, 10, 20, 10);
    column->addWidget(m_introductionRow);
    column->addStretch(1);

    // A new editor is pushed on each tap. Its result reaches this screen through the fetch in
    // viewWillAppear when the screen comes back on top.
    connect(m_labelsHeader, &QPushButton::clicked, this, [this] {
        if (auto *nav = navigationController())
            nav->pushViewController(new TeachingFeaturesEditorScreen, true);
    });
    connect(m_introductionHeader, &QPushButton::clicked, this, [this] {
        platform::Analytics::shared().event(QStringLiteral("teacherIntroduct_edit_des"));
        auto *editor = new IntroductionEditorScreen;
        // The saved text shows at once, in the label's present height; the next fetch sizes it.
        connect(editor, &IntroductionEditorScreen::saved, this,
                [this](const api::TeacherRecordPtr &record) {
                    if (m_introduction && record)
                        m_introduction->setText(api::text(record->adContent));
                });
        if (auto *nav = navigationController())
            nav->pushViewController(editor, true);
    });
    reload();
}

void IntroductionAndLabelsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    m_details = api::teacherDetail(
        [this](const api::ApiResult &r) {
            // reload runs on every answer, even one without a record, and redraws whatever record
            // is current.
            if (api::TeacherRecordPtr record = api::readTeacherRecord(r))
                m_record = record;
            reload();
        },
        true);
}

void IntroductionAndLabelsScreen::showRecord(const api::TeacherRecordPtr &record)
{
    // Cancelling first stops a pending fetch from replacing the record that was handed in.
    m_details.cancel();
    m_record = record;
    reload();
}

void IntroductionAndLabelsScreen::reload()
{
    // The label row: three places; the labels of the record fill them from the left.
    qDeleteAll(m_labels);
    m_labels.clear();
    const QStringList parts =
        m_record ? api::text(m_record->tag).split(QLatin1Char(',')) : QStringList();
    // Example: "a,b,c,d" has four parts, so fits is false and all three places show empty but
    // bordered. "a,,c" shows a and c, and the middle place is plain. With no record, all three
    // places are plain.
    const bool fits = parts.size() <= 3;
    auto *places = qobject_cast<QHBoxLayout *>(m_labelsRow->layout());
    // The layout is built on the first reload only; later reloads find it through layout().
    if (!places) {
        places = new QHBoxLayout(m_labelsRow);
        places->setContentsMargins(15, 6, 0, 0);
        places->setSpacing(10);
        places->addStretch(1);
    }
    for (int i = 0; i < 3; ++i) {
        const bool shown = fits && i < parts.size() && !parts.at(i).isEmpty();
        // Without a title the place keeps no border, unless there are more labels than places.
        const bool bordered = shown || !fits;
        auto *b =
            kit::button(shown ? parts.at(i) : QString(),
                        bordered ? kit::ButtonRole::LabelTag : kit::ButtonRole::Plain, m_labelsRow);
        b->setFixedSize(90, 30);
        places->insertWidget(i, b, 0, Qt::AlignTop);
        b->show();
        m_labels.append(b);
    }

    // The previous label is deleted (it is null on the first reload) and a fresh one is made, so
    // only one label ever sits in the row.
    delete m_introduction;
    const QString text = m_record ? api::text(m_record->adContent) : QString();
    const int height = textHeight(text, 14);
    m_introduction = kit::label(text, kit::TextRole::Body, m_introductionRow);
    // Measured to its text: the row takes the same height (textHeight).
    m_introduction->setFixedHeight(height);
    m_introduction->setWordWrap(true);
    m_introduction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_introduction->setFont(style::systemFont(14));
    m_introductionRow->layout()->addWidget(m_introduction);
    m_introduction->show();
    // The row's height is the label's height plus the layout's 10-point margins at the top and
    // bottom.
    m_introductionRow->setFixedHeight(height + 20);
}

void IntroductionAndLabelsScreen::backToBeforeView()
{
    // The event is logged before the base class handles going back.
    platform::Analytics::shared().event(QStringLiteral("teacherIntroduct_edit_back"));
    BaseScreen::backToBeforeView();
}

}  // namespace profile

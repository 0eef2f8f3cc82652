#include "certification/IdentityFormPanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"
#include "profile/ProfileUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace certification {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

constexpr int kPictureRowHeight = 72;
constexpr int kTitleWidth = 90;         // the caption column of a text row
constexpr int kPictureTitleWidth = 50;  // a picture row's caption, its hint starting closer
constexpr int kValuePoints = 14;

// The values and hints of a row let touches through to the row's button beneath.
QLabel *valueLabel()
{
    auto *label = kit::label(QString(), kit::TextRole::Secondary);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(style::systemFont(kValuePoints));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *hint(const QString &text)
{
    auto *label = kit::label(text, kit::TextRole::Hint);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *picture(QSize size)
{
    auto *label = new QLabel;
    label->setFixedSize(size);
    label->setScaledContents(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

IdentityFormPanel::IdentityFormPanel(QWidget *parent) : QWidget(parent)
{
    const int w = platform::Device::screenSizePoints().width();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 10, 0, 10);
    m_column->setSpacing(10);

    avatarSubtitle = hint(QStringLiteral("请上传本人清晰正面照"));
    avatarImage = picture(QSize(42, 42));
    row(QStringLiteral("头像"), &avatarButton, {avatarSubtitle, avatarImage}, kPictureRowHeight);

    lifePhotoSubtitle = hint(QStringLiteral("展示在个人主页的背景"));
    lifePhotoImage = picture(QSize(100, 50));
    row(QStringLiteral("生活照"), &lifePhotoButton, {lifePhotoSubtitle, lifePhotoImage}, kPictureRowHeight);

    nameField = new QLineEdit;
    nameField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameField->setReadOnly(true);
    nameField->setFocusPolicy(Qt::NoFocus);
    nameField->setFont(style::systemFont(kValuePoints));
    kit::style(nameField, kit::FieldRole::QuietBare);
    nameField->setAttribute(Qt::WA_TransparentForMouseEvents);
    row(QStringLiteral("真实姓名"), &nameButton, {nameField});

    teachingAgeLabel = valueLabel();
    row(QStringLiteral("教龄"), &teachingAgeButton, {teachingAgeLabel});
    stageLabel = valueLabel();
    subjectLabel = valueLabel();
    row(QStringLiteral("所授课程"), &stageSubjectButton, {stageLabel, subjectLabel});
    cityLabel = valueLabel();
    row(QStringLiteral("所在城市"), &cityButton, {cityLabel});
    placeLabel = valueLabel();
    row(QStringLiteral("上课地点"), &placeButton, {placeLabel});
    famousTagLabel = valueLabel();
    row(QStringLiteral("名师标签"), &famousTagButton, {famousTagLabel});

    setFixedSize(w, 2 * kPictureRowHeight + 6 * kRowHeight + 8 * 10 + 10);
}

// A white row that is one button: the caption, the values (a hint and a picture in a picture
// row), the arrow and the line under it all let touches through to the button beneath.
QWidget *IdentityFormPanel::row(const QString &caption, QPushButton **button,
                                const QList<QWidget *> &values, int height)
{
    auto *r = new QWidget(this);
    r->setFixedHeight(height);
    profile::fillWith(r, style::white());
    m_column->addWidget(r);

    auto *stack = new QGridLayout(r);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    *button = kit::button(QString(), kit::ButtonRole::Plain, r);
    (*button)->setAccessibleName(caption);
    (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack->addWidget(*button, 0, 0, 2, 1);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(style::kMargin, 0, 14, 0);
    line->setSpacing(0);
    const bool pictureRow = height == kPictureRowHeight;
    auto *title = kit::label(caption, kit::TextRole::Body, r);
    title->setFixedWidth(pictureRow ? kPictureTitleWidth : kTitleWidth);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(title);
    line->addSpacing(5);
    for (int i = 0; i < values.size(); ++i) {
        QWidget *value = values.at(i);
        value->setParent(r);
        if (i > 0 && !pictureRow)
            line->addSpacing(5);
        // A picture row's picture keeps its size at the right end; the first text takes what is
        // left and the texts after it keep their own width beside it, so that two values
        // ("初中", "英语") read together at the right.
        const bool isPicture = pictureRow && i == values.size() - 1;
        const bool follows = !pictureRow && i > 0;
        line->addWidget(value, isPicture || follows ? 0 : 1,
                        isPicture ? Qt::AlignVCenter : Qt::Alignment());
    }
    line->addSpacing(8);
    auto *arrow = picture(QSize(8, 14));
    arrow->setParent(r);
    arrow->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(8, 14)));
    line->addWidget(arrow, 0, Qt::AlignVCenter);
    stack->addLayout(line, 0, 0);

    auto *rule = kit::separator(Qt::Horizontal, r);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(rule, 1, 0);
    return r;
}

}  // namespace certification

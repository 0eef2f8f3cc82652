#include "certification/IdentityFormPanel.h"

#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace certification {

namespace style = foundation::style;

namespace {

constexpr int kPictureRowHeight = 72;

QLabel *valueLabel(QWidget *row, int x, int width, int height)
{
    auto *label = new QLabel(row);
    label->setGeometry(x, 0, width, height);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(style::systemFont(14));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(style::kSecondary)));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

IdentityFormPanel::IdentityFormPanel(QWidget *parent) : QWidget(parent)
{
    const int w = platform::Device::screenSizePoints().width();
    const int valueX = 110;
    const int valueW = w - valueX - 30;

    QWidget *r = row(0, QStringLiteral("头像"), &avatorButton, kPictureRowHeight);
    avatorSubtitle = new QLabel(QStringLiteral("请上传本人清晰正面照"), r);
    avatorSubtitle->setGeometry(valueX - 40, 0, valueW - 40, kPictureRowHeight);
    avatorSubtitle->setFont(style::systemFont(style::kCaptionPoints));
    avatorSubtitle->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(style::kPlaceholder)));
    avatorSubtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatorImageView = new QLabel(r);
    avatorImageView->setGeometry(w - 30 - 42, (kPictureRowHeight - 42) / 2, 42, 42);
    avatorImageView->setScaledContents(true);
    avatorImageView->setStyleSheet(QStringLiteral("border-radius: 21px;"));
    avatorImageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    r = row(1, QStringLiteral("生活照"), &shangchuanBtn, kPictureRowHeight);
    backImageSubtitle = new QLabel(QStringLiteral("展示在个人主页的背景"), r);
    backImageSubtitle->setGeometry(valueX - 40, 0, valueW - 80, kPictureRowHeight);
    backImageSubtitle->setFont(style::systemFont(style::kCaptionPoints));
    backImageSubtitle->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(style::kPlaceholder)));
    backImageSubtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    backImageView = new QLabel(r);
    backImageView->setGeometry(w - 30 - 100, (kPictureRowHeight - 50) / 2, 100, 50);
    backImageView->setScaledContents(true);
    backImageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    r = row(2, QStringLiteral("真实姓名"), &cnameButton);
    cnameLabel = new QLineEdit(r);
    cnameLabel->setGeometry(valueX, 0, valueW, kRowHeight);
    cnameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cnameLabel->setReadOnly(true);
    cnameLabel->setFocusPolicy(Qt::NoFocus);
    cnameLabel->setFont(style::systemFont(14));
    cnameLabel->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; }")
                                  .arg(QLatin1String(style::kSecondary)));
    cnameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    r = row(3, QStringLiteral("教龄"), &jiaolingBtn);
    jiaolingLabel = valueLabel(r, valueX, valueW, kRowHeight);

    r = row(4, QStringLiteral("所授课程"), &kechengBtn);
    nianjiLabel = valueLabel(r, valueX, valueW / 2 - 5, kRowHeight);
    kechengLabel = valueLabel(r, valueX + valueW / 2, valueW / 2, kRowHeight);

    r = row(5, QStringLiteral("所在城市"), &chengshiBtn);
    chengshiLabel = valueLabel(r, valueX, valueW, kRowHeight);

    r = row(6, QStringLiteral("上课地点"), &didianBtn);
    dizhiLabel = valueLabel(r, valueX, valueW, kRowHeight);

    r = row(7, QStringLiteral("名师标签"), &biaoqianBtn);
    biaoqianLabel = valueLabel(r, valueX, valueW, kRowHeight);

    setFixedSize(w, 2 * kPictureRowHeight + 6 * kRowHeight + 8 * 10 + 10);
}

QWidget *IdentityFormPanel::row(int index, const QString &caption, QPushButton **button, int height)
{
    const int w = platform::Device::screenSizePoints().width();
    int y = 10;
    for (int i = 0; i < index; ++i)
        y += (i < 2 ? kPictureRowHeight : kRowHeight) + 10;
    auto *r = new QWidget(this);
    r->setGeometry(0, y, w, height);
    r->setAutoFillBackground(true);
    QPalette pal = r->palette();
    pal.setColor(QPalette::Window, style::white());
    r->setPalette(pal);
    *button = new QPushButton(r);
    (*button)->setGeometry(0, 0, w, height);
    (*button)->setAccessibleName(caption);
    (*button)->setCursor(Qt::PointingHandCursor);
    (*button)->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    auto *title = new QLabel(caption, r);
    title->setGeometry(style::kMargin, 0, 90, height);
    title->setFont(style::systemFont(style::kBodyPoints));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(style::kText)));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *arrow = new QLabel(r);
    arrow->setGeometry(w - 22, (height - 14) / 2, 8, 14);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(8, 14)));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *line = new QWidget(r);
    line->setGeometry(0, height - 1, w, 1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(style::kSeparator)));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return r;
}

}  // namespace certification

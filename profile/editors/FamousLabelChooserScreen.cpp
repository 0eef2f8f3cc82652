#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/ProfileApi.h"

#include "foundation/model/ReferenceLists.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace profile {

namespace style = foundation::style;

namespace {

constexpr int kCustomLimit = 8;

}  // namespace

FamousLabelChooserScreen::FamousLabelChooserScreen(QWidget *parent) : BaseScreen(parent) {}

void FamousLabelChooserScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("名师标签"));
    m_confirm = setRightButton(QStringLiteral("确定"), foundation::style::white());
    const int w = platform::Device::screenSizePoints().width();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    m_custom = new QLineEdit(this);
    m_custom->setFixedHeight(50);
    m_custom->setFont(style::systemFont(14));
    m_custom->setPlaceholderText(QStringLiteral("自定义名师标签(8个字内)"));
    m_custom->setAccessibleName(QStringLiteral("自定义名师标签"));
    m_custom->setTextMargins(20, 0, 0, 0);
    m_custom->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: %1; color: %2; }")
                                .arg(QLatin1String(style::kWhite), QLatin1String(style::kText)));
    column->addWidget(m_custom);

    // The labels as a grid of three columns, in the order of the reference list: the list
    // cached before the screen opened (asking for it starts a fresh download too).
    const QStringList names = api::famousLabelNames();

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *grid = new QWidget;
    const int tile = (w - 60) / 3;
    int bottom = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QRect frame(20 + (tile + 10) * (i % 3), 20 + 60 * (i / 3), tile, 40);
        auto *under = new QWidget(grid);
        under->setGeometry(frame);
        under->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                 .arg(QLatin1String(style::kWhite)));
        auto *button = new QPushButton(names.at(i), grid);
        button->setGeometry(frame);
        button->setFont(style::systemFont(12));
        button->setAccessibleName(names.at(i));
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("tag", i);
        setHighlighted(button, names.at(i) == m_buttonStr && !m_buttonStr.isNull());
        connect(button, &QPushButton::clicked, this, [this, button] { chooseButton(button); });
        m_buttons.append(button);
        bottom = frame.bottom() + 1;
    }
    grid->setFixedSize(w, bottom + 20 + 86);
    m_scroll->setWidget(grid);
    column->addSpacing(10);
    column->addWidget(m_scroll, 1);
}

void FamousLabelChooserScreen::setHighlighted(QPushButton *button, bool on)
{
    button->setCheckable(true);
    button->setChecked(on);
    const char *color = on ? style::kCyan : style::kText;
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border-radius: 4px; "
                                         "border: 1px solid %1; color: %2; }")
                              .arg(on ? QLatin1String(style::kCyan) : QStringLiteral("transparent"),
                                   QLatin1String(color)));
}

QList<QPushButton *> FamousLabelChooserScreen::highlighted() const
{
    QList<QPushButton *> out;
    for (QPushButton *b : m_buttons)
        if (b->isChecked())
            out.append(b);
    return out;
}

void FamousLabelChooserScreen::chooseButton(QPushButton *button)
{
    // The preset label counts as the highlighted one until the first tap.
    const bool alreadyOn = m_current ? m_current == button
                                     : (!m_buttonStr.isNull() && button->text() == m_buttonStr);
    if (!alreadyOn)
        for (QPushButton *b : m_buttons)
            setHighlighted(b, false);
    setHighlighted(button, true);
    m_current = button;
    m_buttonStr = button->text();
}

void FamousLabelChooserScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    completeButtonAction();
}

void FamousLabelChooserScreen::completeButtonAction()
{
    if (m_done)
        return;
    dismissKeyBoard();
    const QString typed = m_custom->text();
    if (typed.size() > kCustomLimit) {
        foundation::hud::showError(QStringLiteral("自定义标签长度不能超过8"), this);
        return;
    }
    m_done = true;
    // A typed label wins over a chosen one; nothing typed and nothing chosen sends "".
    const QString label = !m_buttonStr.isNull() && typed.isEmpty() ? m_buttonStr : typed;
    emit labelChosen(label);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace profile

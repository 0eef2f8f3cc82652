/*
 * Builds the hours screen when the view loads. It makes a HoursStepper owned as HoursScreen from
 * the options the opener set, and hands it the tiers if the opener gave any. It then places the
 * HoursBlock that shows the stepper in a scroll area whose scroll bars are off. "保存" copies the
 * stepper's hours text and reward into a new SelectedLessons in the shared UiState, then goes
 * back. The options and tiers are read only here, so setSourceArra and setDiscountPriceArra must
 * come before the view loads.
 */
#include "orders/HoursTierScreen.h"

#include "orders/HoursBlock.h"

#include "foundation/model/UiState.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "shell/ScreenFactory.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orders {

using foundation::model::SelectedLessons;
using foundation::model::UiState;

HoursTierScreen::HoursTierScreen(QWidget *parent) : BaseScreen(parent) {}

HoursTierScreen::~HoursTierScreen() = default;

void HoursTierScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("设置课时"));
    m_save = setRightButton(QStringLiteral("保存"), foundation::style::white(), this);
    // The stepper is made at load rather than in the constructor, so it gets the options and tiers
    // the opener set after constructing the screen.
    m_stepper = std::make_unique<HoursStepper>(m_options, HoursStepper::Owner::HoursScreen);
    if (m_tiers)
        m_stepper->setTiers(*m_tiers);

    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("hoursScroll"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->viewport()->setAutoFillBackground(false);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_scrollView);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 70);
    m_hoursBlock = new HoursBlock(m_stepper.get(), platform::Device::screenSizePoints().width(), this,
                                 content);
    // Pins the block at the height it gave itself when built, so the column's stretch below takes
    // any spare room instead of the block.
    m_hoursBlock->setFixedHeight(m_hoursBlock->height());
    column->addWidget(m_hoursBlock);
    column->addStretch();
    m_scrollView->setWidget(content);
    m_scrollView->show();
}

void HoursTierScreen::clickRightButton(QAbstractButton *)
{
    // A tap before the view has loaded finds no stepper and does nothing.
    if (!m_stepper)
        return;
    // No check here: whatever the field holds is saved, with the reward that goes with it.
    const QString reward = m_stepper->reward().isNull() ? QString(QLatin1String(""))
                                                        : m_stepper->reward();
    // The null reward of a stepper that nothing has set yet was turned into an empty string above,
    // so the stored pair never carries a null reward.
    UiState::shared().setSelectLessonsModel(
        std::make_shared<SelectedLessons>(m_stepper->hoursText(), reward));
    backToBeforeView();
}

// Registers the screen with the factory under the same name that pageName() returns.
KW_REGISTER_CLASS(HoursTierScreen, "KWSetLessonsViewController")

}  // namespace orders

/*
 * Lays the reference tag names out as checkable tiles, three per row, and marks the tags in the
 * teacher's saved record when it loads; tapped caps the selection at kMaxChosen. Saving sends the
 * checked names joined by commas, disables done and shows a loading overlay until the reply, then
 * emits saved and pops. The buttons' checked state is the only record of the choice, and chosen()
 * rebuilds the list from it on each call.
 */
#include "profile/TeachingFeaturesEditorScreen.h"
#include "profile/ProfileApi.h"

#include "foundation/model/ReferenceLists.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "profile/ProfileUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace hud = foundation::hud;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

QWidget *loadingHost(QWidget *screen)
{
    // The overlay goes on the key window when there is one, so it covers the whole window;
    // otherwise it goes on this screen.
    QWidget *window = platform::Window::keyWindow();
    return window ? window : screen;
}

}  // namespace

TeachingFeaturesEditorScreen::TeachingFeaturesEditorScreen(QWidget *parent) : BaseScreen(parent) {}

void TeachingFeaturesEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("教学特点"));
    m_done = setRightButton(QStringLiteral("完成"), foundation::style::white());
    const int w = platform::Device::screenSizePoints().width();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 20, 15, 0);
    column->setSpacing(10);
    auto *hint = kit::label(QStringLiteral("最多可3个"), kit::TextRole::Body, this);
    hint->setFixedSize(150, 30);
    column->addWidget(hint);

    QStringList names = api::teachingTagNames();
    // The grid has places for forty tags.
    names = names.mid(0, kMaxTags);
    auto *tiles = new QGridLayout;
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setHorizontalSpacing(15);
    tiles->setVerticalSpacing(20);
    column->addLayout(tiles);
    column->addStretch(1);
    // The 60 is two 15-point side margins plus two 15-point gaps, so a 375-point-wide screen gives
    // tiles 105 wide.
    const int tile = (w - 60) / 3;
    for (int i = 0; i < names.size(); ++i) {
        auto *button = kit::button(names.at(i), kit::ButtonRole::Tile, this);
        button->setFixedSize(tile, 40);
        // Tag i lands at row i/3, column i%3: the eighth tag (i = 7) sits in row 2, column 1.
        tiles->addWidget(button, i / 3, i % 3, Qt::AlignLeft | Qt::AlignTop);
        button->setCheckable(true);
        button->setFont(style::systemFont(12));
        setChosen(button, false);
        connect(button, &QPushButton::clicked, this, [this, button] { tapped(button); });
        m_buttons.append(button);
    }
    // Without a network no record is loaded, and every tile stays unchecked.
    if (!checkNetwork())
        return;
    m_load = api::teacherDetail([this](const api::ApiResult &r) { detailsAnswered(r); }, true);
}

void TeachingFeaturesEditorScreen::setChosen(QPushButton *button, bool chosen)
{
    button->setChecked(chosen);
}

QStringList TeachingFeaturesEditorScreen::chosen() const
{
    QStringList out;
    for (QPushButton *b : m_buttons)
        if (b->isChecked())
            out.append(b->text());
    return out;
}

void TeachingFeaturesEditorScreen::detailsAnswered(const api::ApiResult &result)
{
    const api::TeacherRecordPtr record = api::readTeacherRecord(result);
    const QString tags = record ? api::text(record->tag) : QString();
    if (tags.isEmpty())
        return;
    const QStringList saved = tags.split(QLatin1Char(','));
    for (QPushButton *b : m_buttons)
        if (saved.contains(b->text()))
            setChosen(b, true);
}

void TeachingFeaturesEditorScreen::tapped(QPushButton *button)
{
    // The click toggled the button already; decide from the count before the tap.
    const bool wasChosen = !button->isChecked();
    // Restoring the pre-tap state first makes chosen() count the selection as it was before the
    // tap.
    setChosen(button, wasChosen);
    const int before = int(chosen().size());
    // Below the cap the tap simply takes effect. With three already chosen, tapping a fourth tile
    // shows the message and leaves it unchecked, while tapping one of the three unchecks it.
    if (before < kMaxChosen) {
        setChosen(button, !wasChosen);
        return;
    }
    if (!wasChosen) {
        hud::showMessage(QStringLiteral("最多可3个"));
        return;
    }
    setChosen(button, false);
}

void TeachingFeaturesEditorScreen::clickRightButton(QAbstractButton *button)
{
    Q_UNUSED(button);
    completeButtonAction();
}

void TeachingFeaturesEditorScreen::completeButtonAction()
{
    // A second tap on done while a save is pending is ignored.
    if (m_save.isPending())
        return;
    const QStringList names = chosen();
    if (names.isEmpty()) {
        hud::showMessage(QStringLiteral("您没选哦"));
        return;
    }
    if (names.size() > kMaxChosen) {
        hud::showMessage(QStringLiteral("最多可3个"));
        return;
    }
    // Names are joined in grid order, not the order they were tapped.
    const QString joined = names.join(QLatin1Char(','));
    foundation::ui::showLoading(loadingHost(this));
    m_done->setEnabled(false);
    m_save = api::saveTeachingFeatures(joined, [this, joined](const api::ApiResult &r) {
        saveAnswered(r, joined);
    });
}

void TeachingFeaturesEditorScreen::saveAnswered(const api::ApiResult &result, const QString &joined)
{
    foundation::ui::hideLoading(loadingHost(this));
    m_done->setEnabled(true);
    api::TeacherRecordPtr record = api::readTeachingFeaturesReply(result);
    if (!record) {
        hud::showMessage(QStringLiteral("修改失败"));
        return;
    }
    // The reply record's tag is overwritten with the string that was sent, and only then reported.
    record->tag = joined;
    emit saved(record);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace profile

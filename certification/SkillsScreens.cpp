/*
 * Lets a teacher pick skills in two steps: up to three "most" skills on the first screen, then up
 * to seven "better" ones on the second. Each screen shows a category list on the left, that
 * category's groups and skills on the right, and a strip of chosen skills on top. Tapping a
 * right-hand row toggles the skill in m_selectArray, and refreshHead then redraws the strip's
 * chips and re-marks the rows; a chip's badge removes a skill by its position. The first screen
 * loads the tree from the server and hands its choices, the tree and the return target to the
 * second screen. The second screen hides the marks of skills already chosen as "most", then posts
 * both lists and returns.
 */
#include "certification/SkillsScreens.h"

#include "certification/LevelPickerScreens.h"
#include "certification/NameList.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include "platform/core/Device.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace certification {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {
// With these values the chip's grid has a 15-wide badge column over the title's end and a 4-wide
// one past it, above a 7-high row over the title: the badge spans 15+4 by 7+12, which is 19 by 19.
constexpr int kBadge = 19;      // the delete badge's side
constexpr int kBadgeAbove = 7;  // how far it reaches above the chip's title
constexpr int kBadgePast = 4;   // and past its end
}  // namespace

// ---- chip

int SkillChip::extentOf(const QString &name)
{
    // The index is the name's length, so a 6-unit name gets 140 and any name of 12 or more units
    // gets 220.
    static constexpr int kByLength[] = {100, 100, 100, 100, 100, 120, 140, 160, 170, 180, 180, 200};
    const qsizetype length = name.length();  // UTF-16 units
    return length < qsizetype(std::size(kByLength)) ? kByLength[length] : 220;
}

SkillChip::SkillChip(const QString &name, QWidget *parent)
    : QWidget(parent),
      m_title(kit::button(name, kit::ButtonRole::Chip, this)),
      m_delete(kit::iconButton(QStringLiteral("删除forAddressList"), QStringLiteral("删除"),
                               QSize(kBadge, kBadge), this))
{
    // The height of 60 matches the strip's fixed scroll height, so a chip fills one row of the
    // strip.
    const int extent = extentOf(name);
    setFixedSize(extent, 60);
    m_title->setFocusPolicy(Qt::NoFocus);
    m_delete->setFocusPolicy(Qt::NoFocus);
    // The title is measured to its name; the badge sits on its upper end corner, reaching a
    // little above it and past its end.
    const int width =
        qMin(QFontMetrics(style::systemFont(13)).horizontalAdvance(name) + 30, extent - 14);
    // The title is its text width plus 30, capped at the extent minus 14, which leaves the 10 left
    // margin and the badge's 4 past the end. For example, an extent of 140 caps the title at 126.
    m_title->setFixedSize(width, 30);
    auto *grid = new QGridLayout(this);
    // The top margin of 15 minus 7 puts the badge 8 below the chip's top and the title 15 below
    // it.
    grid->setContentsMargins(10, 15 - kBadgeAbove, 0, 0);
    grid->setSpacing(0);
    // Columns 0 and 1 add up to the title's width, so the badge, which starts in column 1, begins
    // 15 before the title's end and overhangs it by 4.
    grid->setColumnMinimumWidth(0, width - (kBadge - kBadgePast));
    grid->setColumnMinimumWidth(1, kBadge - kBadgePast);
    grid->setColumnMinimumWidth(2, kBadgePast);
    grid->setColumnStretch(3, 1);
    grid->setRowMinimumHeight(0, kBadgeAbove);
    grid->setRowMinimumHeight(1, kBadge - kBadgeAbove);
    grid->setRowMinimumHeight(2, 30 - (kBadge - kBadgeAbove));
    grid->setRowStretch(3, 1);
    // The title spans rows 1–2 (12+18 = 30 high); the badge spans rows 0–1, so it overlaps the
    // title's upper end corner.
    grid->addWidget(m_title, 1, 0, 2, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_delete, 0, 1, 2, 2, Qt::AlignLeft | Qt::AlignTop);
    // Keeps the badge above the title where they overlap, so it is drawn on top and takes the taps
    // there.
    m_delete->raise();
    // Sends the chip itself rather than an index, so the strip can find the chip's current place.
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteTapped(this); });
}

// ---- strip

ChosenSkillsStrip::ChosenSkillsStrip(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(kit::label(title, kit::TextRole::Caption, this)), m_scroll(new QScrollArea(this))
{
    profile::fillWith(this, style::white());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(10, 10, 0, 0);
    column->setSpacing(10);
    outer->addLayout(column, 1);
    outer->addWidget(kit::separator(Qt::Horizontal, this));
    m_title->setFixedHeight(20);
    column->addWidget(m_title);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFixedHeight(60);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the content widget inside the viewport, so the strip's white
    // fill shows behind the chips.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget;
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // The trailing stretch keeps the chips packed to the start; chips are inserted before it.
    m_row->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    column->addWidget(m_scroll);
    column->addStretch(1);
    setFixedHeight(kHeight);
}

void ChosenSkillsStrip::setSelectArray(const QList<ChosenSkill> &chosen)
{
    // A chip may be the one whose badge was just tapped: it goes once its tap is over.
    for (SkillChip *chip : std::as_const(m_chips)) {
        // A hidden widget drops out of the row's layout at once, even though the object lives on
        // until deleteLater runs.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (const ChosenSkill &skill : chosen) {
        auto *chip = new SkillChip(skill.label());
        // The position is the chip's place at the time of the tap, not when it was made.
        connect(chip, &SkillChip::deleteTapped, this, [this](SkillChip *c) {
            // A chip left over from an earlier rebuild is no longer in m_chips, gets -1, and emits
            // nothing.
            const int at = int(m_chips.indexOf(c));
            if (at >= 0)
                emit deleteRequested(at);
        });
        // Inserting at the current count places each chip after the earlier ones but before the
        // stretch.
        m_row->insertWidget(int(m_chips.size()), chip);
        m_chips.append(chip);
    }
}

// ---- right row

SkillRow::SkillRow(const Skill &skill, QWidget *parent)
    : QWidget(parent), m_skill(skill), m_titleLabel(kit::label(skill.goodName, kit::TextRole::Body, this)),
      m_mark(new QLabel(this))
{
    setFixedHeight(style::kRowHeight);
    setAccessibleName(skill.goodName);
    profile::fillWith(this, style::white());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style::kMargin, 0, 10, 0);
    row->addWidget(m_titleLabel, 1);
    m_mark->setFixedSize(26, 26);
    m_mark->setScaledContents(true);
    row->addWidget(m_mark);
    // Sets the initial unchosen pixmap, since the mark starts empty.
    setChosen(false);
}

void SkillRow::setChosen(bool chosen)
{
    m_chosen = chosen;
    m_mark->setPixmap(platform::Images::named(chosen ? QStringLiteral("teacherSafeguard_select.png")
                                                     : QStringLiteral("订单-删除选择2.png"),
                                              QSize(26, 26)));
}

void SkillRow::setMarkHidden(bool hidden)
{
    // Keeps its room, so that names line up.
    QSizePolicy policy = m_mark->sizePolicy();
    // Without this, hiding the mark would let the title stretch into its room and the names would
    // no longer line up with other rows.
    policy.setRetainSizeWhenHidden(true);
    m_mark->setSizePolicy(policy);
    m_mark->setVisible(!hidden);
}

bool SkillRow::isMarkHidden() const { return m_mark->isHidden(); }

void SkillRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged out of the row and released outside it does not count as a tap.
    if (rect().contains(event->position().toPoint()))
        emit clicked(this);
}

// ---- the screens

SkillsScreenBase::SkillsScreenBase(const QString &level, int limit, QWidget *parent)
    : BaseScreen(parent), m_level(level), m_limit(limit)
{
}

void SkillsScreenBase::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("gerenshanchang_enter", "个人擅长_进入");
    profile::setScreenTitle(this, QStringLiteral("个人擅长"));
    m_right = setRightButton(rightTitle(), style::white());
    // Unless setReturnTo already gave a target, the screen below this one on the stack is taken.
    // At index 0, or when this screen is not on the stack, m_returnTo stays null.
    if (!m_returnTo) {
        if (auto *nav = navigationController()) {
            const auto stack = nav->viewControllers();
            const int at = int(stack.indexOf(this));
            if (at > 0)
                m_returnTo = stack.at(at - 1);
        }
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_head = new ChosenSkillsStrip(headTitle());
    connect(m_head, &ChosenSkillsStrip::deleteRequested, this, &SkillsScreenBase::deletePersonalGoodByIndex);
    column->addWidget(m_head);
    auto *lists = new QHBoxLayout;
    lists->setSpacing(0);
    m_left = new NameList;
    m_left->setSideLook(true);
    // The category list takes a quarter of the screen width, in points; the right list takes the
    // rest.
    m_left->setFixedWidth(platform::Device::screenSizePoints().width() / 4);
    connect(m_left, &NameList::rowTapped, this, &SkillsScreenBase::chooseCategory);
    lists->addWidget(m_left);
    m_rightScroll = new QScrollArea;
    m_rightScroll->setFrameShape(QFrame::NoFrame);
    m_rightScroll->setWidgetResizable(true);
    m_rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rightScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    QPalette ground = content->palette();
    ground.setColor(QPalette::Window, style::background());
    content->setPalette(ground);
    m_rightColumn = new QVBoxLayout(content);
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    m_rightColumn->setSpacing(1);
    // Rows and headers are inserted above this stretch, so they stay at the top.
    m_rightColumn->addStretch(1);
    m_rightScroll->setWidget(content);
    lists->addWidget(m_rightScroll, 1);
    column->addLayout(lists, 1);
    // Draws chips for whatever m_selectArray already holds; no rows exist yet to mark.
    refreshHead();
}

QStringList SkillsScreenBase::sectionTitles() const
{
    QStringList out;
    for (const Skill &group : m_dataSource2)
        out << (group.children.isEmpty() ? QString() : group.goodName);
    return out;
}

void SkillsScreenBase::showTree(const QList<Skill> &tree)
{
    m_dataSource = tree;
    // Skills that can be chosen, with the group they stand under ("" for none); a name that
    // shows up more than once is told apart by its group.
    QList<std::pair<const Skill *, QString>> choosable;
    // Only the second and third levels can be chosen: a group with children is a header only,
    // while a childless group counts as a skill itself.
    for (const Skill &category : tree)
        for (const Skill &group : category.children) {
            if (group.children.isEmpty())
                choosable.append({&group, QString()});
            for (const Skill &skill : group.children)
                choosable.append({&skill, group.goodName});
        }
    QHash<QString, int> uses;
    for (const auto &[skill, group] : std::as_const(choosable))
        ++uses[skill->goodName];
    m_shownNames.clear();
    // For example, "Piano" under both "Classical" and "Jazz" is shown as "ClassicalPiano" and
    // "JazzPiano", keyed by id. A duplicated childless group has an empty group and keeps its
    // plain name.
    for (const auto &[skill, group] : std::as_const(choosable))
        if (uses.value(skill->goodName) > 1 && !group.isEmpty())
            m_shownNames.insert(skill->id(), group + skill->goodName);
    QStringList names;
    for (const Skill &s : tree)
        names << s.goodName;
    m_left->setNames(names);
    // An empty tree leaves the right side as it was.
    if (!tree.isEmpty())
        chooseCategory(0);
}

void SkillsScreenBase::chooseCategory(int row)
{
    if (row < 0 || row >= m_dataSource.size())
        return;
    m_left->setSelectedRow(row);
    m_dataSource2 = m_dataSource.at(row).children;
    rebuildRight();
}

void SkillsScreenBase::rebuildRight()
{
    // Deleting a widget also takes it out of m_rightColumn. The counter then inserts the new
    // widgets in order above the stretch.
    qDeleteAll(m_rows);
    m_rows.clear();
    qDeleteAll(m_headers);
    m_headers.clear();
    int at = 0;
    auto addRow = [&](const Skill &skill) {
        auto *row = new SkillRow(skill);
        row->setChosen(std::any_of(m_selectArray.cbegin(), m_selectArray.cend(),
                                   [&](const ChosenSkill &c) { return c.id() == skill.id(); }));
        row->setMarkHidden(isTakenElsewhere(skill));
        // The row keeps its own copy of the skill, and that copy is what reaches chooseSkill.
        connect(row, &SkillRow::clicked, this, [this](SkillRow *r) { chooseSkill(r->skill()); });
        m_rightColumn->insertWidget(at++, row);
        m_rows.append(row);
    };
    for (const Skill &group : m_dataSource2) {
        if (group.children.isEmpty()) {
            // A group without skills under it is a skill of its own, without a header.
            addRow(group);
            continue;
        }
        auto *header = kit::label(group.goodName, kit::TextRole::Caption);
        header->setFixedHeight(30);
        header->setContentsMargins(style::kMargin, 0, 0, 0);
        m_rightColumn->insertWidget(at++, header);
        m_headers.append(header);
        for (const Skill &skill : group.children)
            addRow(skill);
    }
}

QString SkillsScreenBase::shownName(const Skill &skill) const
{
    // Falls back to the plain name when the name is not duplicated.
    return m_shownNames.value(skill.id(), skill.goodName);
}

void SkillsScreenBase::refreshHead()
{
    // The chips are rebuilt in full each time, while the rows are only re-marked in place.
    m_head->setSelectArray(m_selectArray);
    for (SkillRow *row : std::as_const(m_rows))
        row->setChosen(std::any_of(m_selectArray.cbegin(), m_selectArray.cend(),
                                   [&](const ChosenSkill &c) { return c.id() == row->skill().id(); }));
}

void SkillsScreenBase::chooseSkill(const Skill &skill)
{
    // Taps on a row that isTakenElsewhere reports do nothing, just as that row shows no mark.
    if (isTakenElsewhere(skill))
        return;
    const auto found = std::find_if(m_selectArray.cbegin(), m_selectArray.cend(),
                                    [&](const ChosenSkill &c) { return c.id() == skill.id(); });
    // Removing a skill is always allowed, even at the limit. With a limit of 3 and three skills
    // chosen, tapping a fourth shows "最多可选择3个" and changes nothing.
    if (found != m_selectArray.cend()) {
        m_selectArray.removeAt(found - m_selectArray.cbegin());
    } else if (m_selectArray.size() >= m_limit) {
        foundation::hud::showError(QStringLiteral("最多可选择%1个").arg(m_limit), this);
        return;
    } else {
        m_selectArray.append(ChosenSkill{m_level, skill.goodId, skill.goodName, shownName(skill)});
    }
    refreshHead();
}

void SkillsScreenBase::deletePersonalGoodByIndex(int position)
{
    // Guards against a position that no longer fits the list.
    if (position < 0 || position >= m_selectArray.size())
        return;
    m_selectArray.removeAt(position);
    refreshHead();
}

void SkillsScreenBase::backToBeforeView()
{
    platform::reportEvent("gerenshanchang_back", "个人擅长_返回");
    BaseScreen::backToBeforeView();
}

// ---- first screen

BestSkillsScreen::BestSkillsScreen(QWidget *parent) : SkillsScreenBase(QStringLiteral("most"), 3, parent) {}

void BestSkillsScreen::viewDidLoad()
{
    SkillsScreenBase::viewDidLoad();
    // Without a network the lists stay empty and no loading is shown.
    if (!checkNetwork())
        return;
    foundation::ui::showLoading(this);
    m_call = api::skillsTree([this](const api::ApiResult &r) { answered(r); });
}

void BestSkillsScreen::answered(const api::ApiResult &result)
{
    // Loading is hidden and the head refreshed before the result is checked, so a failed answer
    // also clears the overlay.
    foundation::ui::hideLoading(this);
    refreshHead();
    // An unanswered call returns quietly; an answer that cannot be read shows the server's
    // message.
    if (!result.answered())
        return;
    const auto tree = api::readSkills(result);
    if (!tree) {
        foundation::hud::showError(result.msg, this);
        return;
    }
    showTree(*tree);
}

void BestSkillsScreen::clickRightButton(QAbstractButton *)
{
    if (m_selectArray.isEmpty()) {
        foundation::hud::showError(QStringLiteral("请选择个人最擅长"), this);
        return;
    }
    platform::reportEvent("gerenshanchang_xiayibu_click", "个人擅长_下一步_点击");
    // The second screen gets the whole tree rather than only the open category. It also gets
    // m_returnTo, so finishing goes back past both screens.
    auto *second = new BetterSkillsScreen;
    second->setMostSelectArray(m_selectArray);
    second->setMainDataSource(m_dataSource);
    second->setReturnTo(m_returnTo);
    navigationController()->pushViewController(second, true);
}

// ---- second screen

BetterSkillsScreen::BetterSkillsScreen(QWidget *parent) : SkillsScreenBase(QStringLiteral("better"), 7, parent) {}

void BetterSkillsScreen::viewDidLoad()
{
    SkillsScreenBase::viewDidLoad();
    // showTree reassigns m_dataSource from its argument, rebuilds the shown names and opens the
    // first category.
    const QList<Skill> tree = m_dataSource;
    showTree(tree);
}

bool BetterSkillsScreen::isTakenElsewhere(const Skill &skill) const
{
    // Skills chosen on the first screen, matched by id, cannot be chosen again here.
    return std::any_of(m_most.cbegin(), m_most.cend(), [&](const ChosenSkill &c) { return c.id() == skill.id(); });
}

void BetterSkillsScreen::clickRightButton(QAbstractButton *)
{
    if (m_selectArray.isEmpty()) {
        foundation::hud::showError(QStringLiteral("请选择个人比较擅长"), this);
        return;
    }
    platform::reportEvent("gerenshanchang_wancheng_click", "个人擅长_完成_点击");
    // If the screen is destroyed while the post call runs, the return is skipped.
    QPointer<BetterSkillsScreen> self(this);
    api::postSkillsChoice({m_most, m_selectArray});
    if (self)
        returnToScreen(this, m_returnTo);
}

}  // namespace certification

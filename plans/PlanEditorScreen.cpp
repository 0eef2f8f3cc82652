/*
 * Drives the plan screen through loading, viewing, editing, storing and sending. viewDidLoad
 * builds two scroll columns, one for viewing with the send bar below it and one for editing, and
 * load sends the request that fits the mode. Every plan reply, whether from loading or from
 * storing, goes through answered. answered copies the document into the shown list and the working
 * copy, then rebuilds whichever column is current. Editing changes only the working copy until 完成
 * stores it. Handouts open from the shown list, and sending first checks the working copy for
 * lessons without content.
 */
#include "plans/PlanEditorScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "plans/EditableLessonRow.h"
#include "plans/HandoutScreen.h"
#include "plans/LessonContentsScreen.h"
#include "plans/LessonRow.h"
#include "plans/PlanPreviews.h"
#include "plans/PlanSetupState.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(PlanEditorScreen, "KWCustomTeachingPlanViewController")

namespace {

// Wraps a column in a borderless scroll area that scrolls only vertically. The column is resized
// to the area's width. Its background is cleared through its object name, so the style applies to
// that one widget and not to the rows inside it.
QScrollArea *scrollOf(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setObjectName(QStringLiteral("planContent"));
    content->setStyleSheet(QStringLiteral("#planContent { background: transparent; }"));
    scroll->setWidget(content);
    return scroll;
}

// The label that holds the plan's name: 40 points high, 15-point font. Its text is set in
// applyDocument.
QLabel *nameLabel()
{
    auto *l = kit::label(QString(), kit::TextRole::Body);
    l->setFont(style::systemFont(15));
    l->setFixedHeight(40);
    return l;
}

}  // namespace

PlanEditorScreen::PlanEditorScreen(QWidget *parent) : BaseScreen(parent) {}

void PlanEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("教学计划"));
    platform::reportEvent("jiaoxuejihua_enter", "教学计划_进入");

    // Both views share one vertical layout, and only one is visible at a time. Viewing is the
    // lesson scroll plus the send bar; editing is the edit scroll.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Viewing: the plan's name, the lessons, and the send bar.
    auto *revealContent = new QWidget;
    // Index 0 of this column is the name label and its last item is a stretch. rebuildList inserts
    // lesson rows between them, at 1 + i.
    m_revealColumn = new QVBoxLayout(revealContent);
    m_revealColumn->setContentsMargins(0, 0, 0, 0);
    m_revealColumn->setSpacing(0);
    m_planName = nameLabel();
    m_planName->setObjectName(QStringLiteral("planNameLabel"));
    m_revealColumn->addWidget(m_planName);
    m_revealColumn->addStretch(1);
    m_reveal = scrollOf(revealContent);
    outer->addWidget(m_reveal, 1);
    m_bottom = new QWidget;
    m_bottom->setObjectName(QStringLiteral("sendBar"));
    m_bottom->setAttribute(Qt::WA_StyledBackground);
    m_bottom->setStyleSheet(QStringLiteral("#sendBar { background: %1; }").arg(QLatin1String(style::kWhite)));
    m_bottom->setFixedHeight(60);
    auto *bar = new QVBoxLayout(m_bottom);
    bar->setContentsMargins(10, 10, 10, 10);
    m_send = kit::button(QStringLiteral("发送给学生"), kit::ButtonRole::Primary);
    m_send->setFixedHeight(40);
    connect(m_send, &QPushButton::clicked, this, &PlanEditorScreen::sendTapped);
    bar->addWidget(m_send);
    outer->addWidget(m_bottom);

    // Editing: the name with "添加教学内容", and the working copy.
    auto *editContent = new QWidget;
    // Laid out like the viewing column: the header sits at index 0, the stretch is last, and
    // rebuildEditTable inserts the edit rows at 1 + i.
    m_editColumn = new QVBoxLayout(editContent);
    m_editColumn->setContentsMargins(0, 0, 0, 0);
    m_editColumn->setSpacing(0);
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 10, 0);
    m_editPlanName = nameLabel();
    m_editPlanName->setObjectName(QStringLiteral("editPlanNameLabel"));
    headerRow->addWidget(m_editPlanName, 1);
    m_add = kit::button(QStringLiteral("添加教学内容"), kit::ButtonRole::Text);
    connect(m_add, &QPushButton::clicked, this, &PlanEditorScreen::addLesson);
    headerRow->addWidget(m_add);
    m_editColumn->addWidget(header);
    m_editColumn->addStretch(1);
    m_editScroll = scrollOf(editContent);
    m_edit = m_editScroll;
    outer->addWidget(m_edit, 1);

    // Nothing is visible until the first reply, when answered chooses between viewing and editing.
    m_reveal->hide();
    m_bottom->hide();
    m_edit->hide();

    // A new custom plan starts in editing, so its right button reads 完成 from the start; the other
    // modes start in viewing with 编辑. The mode must be set before the screen loads, because only
    // this method and load read it.
    if (m_mode == NewCustomPlan) {
        m_right = setRightButton(QStringLiteral("完成"), style::white());
        m_editing = true;
    } else {
        m_right = setRightButton(QStringLiteral("编辑"), style::white());
    }
    // Only an existing plan clears the shared set-up state's plain set.
    if (m_mode == ExistingPlan)
        PlanSetupState::shared().clearPlainSet();
    load();
}

void PlanEditorScreen::setRightTitle(const QString &title)
{
    m_right = setRightButton(title, style::white());
}

// Chooses the request by mode: 0 generates a plan from the set-up, 1 asks for a custom plan from
// the set-up, and any other value views m_planId. Each reply reaches answered with store false.
void PlanEditorScreen::load()
{
    foundation::ui::showLoading(this);
    const auto done = [this](const ApiResult &r) { answered(r, false); };
    if (m_mode == DefaultPlan)
        m_loadCall = api::generatePlan(m_setup, done);
    else if (m_mode == NewCustomPlan)
        m_loadCall = api::customPlan(m_setup, done);
    else
        m_loadCall = api::viewPlan(m_planId, done);
}

// Handles both the reply to loading (store false) and the reply to storing (store true).
void PlanEditorScreen::answered(const ApiResult &result, bool store)
{
    foundation::ui::hideLoading(this);
    if (m_right)
        m_right->setEnabled(true);
    // A result with no answer stops here. By this point the overlay is already gone and the right
    // button is usable again.
    if (!result.answered())
        return;
    const auto doc = api::readPlan(result);
    if (!doc) {
        // A success without a plan is no plan either.
        foundation::hud::showMessage(result.succeeded() ? QStringLiteral("教学计划加载失败")
                                                        : result.message(QStringLiteral("教学计划加载失败")));
        return;
    }
    // Only a successful store leaves editing. The reply is the plan as stored, so the screen
    // returns to viewing with 编辑. A failed store returns earlier and stays in editing with the
    // working copy untouched.
    if (store) {
        foundation::hud::showAlert(QStringLiteral("保存成功"));
        m_editing = false;
        setRightTitle(QStringLiteral("编辑"));
    }
    // Afterwards the current mode's column is rebuilt from the new lists.
    applyDocument(*doc);
    if (m_editing)
        showEditing();
    else
        showViewing();
}

void PlanEditorScreen::applyDocument(const PlanDocument &doc)
{
    m_doc = doc;
    m_planId = doc.planId;
    // A title from the set-up wins over the document's own title. 教学计划名 with four leading spaces
    // is put before it, and the edit header copies the same text.
    const QString title = m_setup.planTitle.isEmpty() ? doc.planTitle : m_setup.planTitle;
    m_planName->setText(QStringLiteral("    教学计划名：%1").arg(title));
    m_editPlanName->setText(m_planName->text());
    // Without a teaches list, both lists keep what they had. With one, even an empty one, both
    // become the server's lessons, so after a store the working copy equals what was stored.
    if (doc.hasTeaches) {
        m_shown = doc.teaches;
        m_working = doc.teaches;
    }
}

void PlanEditorScreen::showViewing()
{
    m_edit->hide();
    m_reveal->show();
    m_bottom->show();
    rebuildList();
}

void PlanEditorScreen::showEditing()
{
    m_reveal->hide();
    m_bottom->hide();
    m_edit->show();
    rebuildEditTable();
}

void PlanEditorScreen::rebuildList()
{
    // The old rows are deleted and new ones made: one LessonRow per shown lesson, with the content
    // names read from each content object.
    qDeleteAll(m_lessonRows);
    m_lessonRows.clear();
    for (int i = 0; i < m_shown.size(); ++i) {
        const Lesson &l = m_shown.at(i);
        QStringList names;
        for (const QVariantMap &c : l.courses)
            names << api::courseName(c);
        auto *row = new LessonRow(i, l.teachName, names);
        // The lesson index is captured per row. For example, a tap on the second content of the
        // third lesson calls openHandout(2, 1).
        connect(row, &LessonRow::contentTapped, this, [this, i](int k) { openHandout(i, k); });
        // Inserting at 1 + i keeps the rows after the name label and before the stretch.
        m_revealColumn->insertWidget(1 + i, row);
        m_lessonRows.append(row);
    }
}

void PlanEditorScreen::rebuildEditTable()
{
    // Every change to the working copy ends here. The buttons capture their lesson's index when
    // the row is built, so the rows must be rebuilt after each add, delete, move or edit to keep
    // those indexes right.
    qDeleteAll(m_editRows);
    m_editRows.clear();
    for (int i = 0; i < m_working.size(); ++i) {
        const Lesson &l = m_working.at(i);
        auto *row = new EditableLessonRow(i, l.teachName, l.hasContent());
        connect(row->editButton(), &QPushButton::clicked, this, [this, i] { editLesson(i); });
        // Up targets i - 1 and down targets i + 1; moveLesson ignores a target outside the list.
        connect(row->upButton(), &QPushButton::clicked, this, [this, i] { moveLesson(i, i - 1); });
        connect(row->downButton(), &QPushButton::clicked, this, [this, i] { moveLesson(i, i + 1); });
        connect(row->deleteButton(), &QPushButton::clicked, this, [this, i] { deleteLesson(i); });
        // With three lessons, up is disabled on row 0 and down on row 2. A single lesson has both
        // disabled.
        row->upButton()->setEnabled(i > 0);
        row->downButton()->setEnabled(i + 1 < m_working.size());
        m_editColumn->insertWidget(1 + i, row);
        m_editRows.append(row);
    }
}

void PlanEditorScreen::clickRightButton(QAbstractButton *)
{
    // In viewing, the button only switches to editing; nothing is sent to the server.
    if (!m_editing) {
        platform::reportEvent("jiaoxuejihua_bianji_click", "教学计划_编辑_点击");
        m_editing = true;
        setRightTitle(QStringLiteral("完成"));
        showEditing();
        return;
    }
    platform::reportEvent("jiaoxuejihua_wancheng_click", "教学计划_完成_点击");
    // A store already in progress is not sent again. The button is also disabled until answered
    // runs.
    if (m_storeCall.isPending())
        return;
    // Nothing to store before a plan has come: there is no plan id to store it under.
    if (!m_doc) {
        foundation::hud::showMessage(QStringLiteral("教学计划还没有加载完成"));
        return;
    }
    // The plan title follows the same rule as in applyDocument. The working copy is stored under
    // m_planId, and the reply reaches answered with store true.
    const QString title = m_setup.planTitle.isEmpty() ? m_doc->planTitle : m_setup.planTitle;
    foundation::ui::showLoading(this);
    m_right->setEnabled(false);
    m_storeCall = api::storePlan(m_planId, title, m_working, [this](const ApiResult &r) { answered(r, true); });
}

void PlanEditorScreen::addLesson()
{
    // An empty id marks a lesson that is not stored yet. It has no name and no content until it is
    // edited.
    m_working.append(Lesson{QString(QLatin1String("")), QString(QLatin1String("")), {}});
    rebuildEditTable();
    // The new lesson in sight.
    QTimer::singleShot(0, this, [this] {
        if (m_editScroll)
            m_editScroll->verticalScrollBar()->setValue(m_editScroll->verticalScrollBar()->maximum());
    });
}

void PlanEditorScreen::deleteLesson(int row)
{
    // Rows out of range are ignored. The deletion stays in the working copy until 完成 stores it.
    if (row < 0 || row >= m_working.size())
        return;
    m_working.removeAt(row);
    rebuildEditTable();
}

void PlanEditorScreen::moveLesson(int from, int to)
{
    // Moving a row onto itself is ignored too. So up on the first row (to = -1) and down on the
    // last row do nothing.
    if (from < 0 || from >= m_working.size() || to < 0 || to >= m_working.size() || from == to)
        return;
    m_working.move(from, to);
    rebuildEditTable();
}

void PlanEditorScreen::editLesson(int row)
{
    if (row < 0 || row >= m_working.size())
        return;
    // Collects the course ids of every other lesson and of this lesson for the contents screen.
    // For example, if lesson 0 holds content a, lesson 1 holds b and lesson 2 holds c, editing
    // lesson 1 passes others [a, c] and own [b].
    QStringList others;
    for (int i = 0; i < m_working.size(); ++i)
        if (i != row)
            for (const QVariantMap &c : m_working.at(i).courses)
                others << api::courseId(c);
    QStringList own;
    for (const QVariantMap &c : m_working.at(row).courses)
        own << api::courseId(c);
    platform::reportEvent(":jiaoxuejihua_bianjijiang_click", "教学计划_编辑讲_点击");
    auto *contents = new LessonContentsScreen;
    contents->setNindex(row);
    contents->setSelectContentArray(others);
    contents->setCheckArray(own);
    // Only the first content object is handed over, and only when the lesson has one.
    if (m_working.at(row).hasContent())
        contents->setLessonDict(m_working.at(row).courses.first());
    contents->setTitleStr(m_working.at(row).teachName);
    // The answer comes back through lessonEdited with the same index.
    connect(contents, &LessonContentsScreen::lessonEdited, this, &PlanEditorScreen::lessonEdited);
    // Without a navigation controller, the new screen is deleted at once.
    if (auto *nav = navigationController())
        nav->pushViewController(contents, true);
    else
        delete contents;
}

void PlanEditorScreen::lessonEdited(const UnitChoice &unit, const QList<CourseContent> &contents,
                                    const QString &title, int index)
{
    // An index that no longer fits the working copy is dropped.
    if (index < 0 || index >= m_working.size())
        return;
    Lesson lesson;
    // The lesson keeps its id. Its name and contents are replaced whole, with each content object
    // built by api::contentObject from the unit and the chosen item.
    lesson.teachId = m_working.at(index).teachId;
    lesson.teachName = title;
    for (const CourseContent &c : contents)
        lesson.courses.append(api::contentObject(unit, c));
    m_working[index] = lesson;
    rebuildEditTable();
}

void PlanEditorScreen::openHandout(int row, int content)
{
    // Reads the shown list, not the working copy. A position outside it is ignored.
    if (row < 0 || row >= m_shown.size() || content < 0 || content >= m_shown.at(row).courses.size())
        return;
    platform::reportEvent("jiaoxuejihua_jiangyi_click", "教学计划_讲义_点击");
    const QVariantMap &c = m_shown.at(row).courses.at(content);
    auto *handout = new HandoutScreen;
    handout->setCourseIdStr(api::courseId(c));
    // The handout receives the content's id and name and an empty URL.
    handout->setCurrentURL(QString(QLatin1String("")));
    handout->setTitleString(api::courseName(c));
    if (auto *nav = navigationController())
        nav->pushViewController(handout, true);
    else
        delete handout;
}

void PlanEditorScreen::sendTapped()
{
    if (m_sendCall.isPending())
        return;
    // Checks the working copy. The first lesson without content stops the loop and shows a single
    // alert, however many lessons are empty.
    for (const Lesson &l : m_working)
        if (!l.hasContent()) {
            auto *alert = new platform::AlertController(QStringLiteral("温馨提示"),
                                                        QStringLiteral("您的教学计划不完整，是否继续发送"));
            alert->addButton(QStringLiteral("稍后发送"), platform::AlertController::Cancel);
            alert->addButton(QStringLiteral("继续发送"), platform::AlertController::Default,
                             [self = QPointer<PlanEditorScreen>(this)] {
                                 if (self)
                                     self->send();
                             });
            alert->show();
            return;
        }
    // A plan whose lessons all have content is sent without asking.
    send();
}

void PlanEditorScreen::send()
{
    // Checked again because the alert's button can be tapped after another send has begun.
    if (m_sendCall.isPending())
        return;
    foundation::ui::showLoading(this);
    platform::reportEvent("jiaoxuejihua_fasong_click", "教学计划_发送_点击");
    // The send button stays disabled until a reply comes. It is enabled again on any reply,
    // answered or not.
    m_send->setEnabled(false);
    m_sendCall = api::sendPlan(m_planId, [this](const ApiResult &r) {
        foundation::ui::hideLoading(this);
        m_send->setEnabled(true);
        if (!r.answered())
            return;
        if (!r.succeeded()) {
            foundation::hud::showMessage(r.message(QStringLiteral("发送失败")));
            return;
        }
        foundation::hud::showAlert(QStringLiteral("发送成功"));
        // After a successful send, navigation returns to the root screen.
        if (auto *nav = navigationController())
            nav->popToRootViewController(true);
    });
}

void PlanEditorScreen::backToBeforeView()
{
    platform::reportEvent("jiaoxuejihua_back", "教学计划_返回");
    BaseScreen::backToBeforeView();
}

namespace {

// Builds a preview: signs in, pushes an editor for the existing plan planId over a plain screen,
// and settles the stage for 500 before returning it.
PlanEditorScreen *stageEditor(platform::ScreenStage &stage, const QString &planId)
{
    previews::signIn(stage);
    auto *editor = new PlanEditorScreen;
    editor->setNFromMark(PlanEditorScreen::ExistingPlan);
    editor->setPlanId(planId);
    stage.push(editor, {new platform::ViewController});
    stage.settle(500);
    return editor;
}

}  // namespace

KW_REGISTER_SCREEN("PlanEditorScreen", "a plan viewed, its first lesson open",
                   [](platform::ScreenStage &stage) {
                       auto *editor = stageEditor(stage, QStringLiteral("7000"));
                       // The first lesson row is opened only if the load produced any rows.
                       if (!editor->lessonRows().isEmpty())
                           editor->lessonRows().first()->setExpanded(true);
                       stage.settle(50);
                   })
KW_REGISTER_SCREEN("PlanEditorScreen.editing", "the plan being edited, a lesson without content",
                   [](platform::ScreenStage &stage) {
                       auto *editor = stageEditor(stage, QStringLiteral("7001"));
                       // Presses the right button as a user would, which turns the viewed plan
                       // into editing.
                       editor->clickRightButton(editor->rightBtn());
                       stage.settle(50);
                   })
KW_REGISTER_SCREEN("PlanEditorScreen.incomplete", "sending a plan with a lesson without content",
                   [](platform::ScreenStage &stage) {
                       auto *editor = stageEditor(stage, QStringLiteral("7001"));
                       // Calls sendTapped directly, which shows the incomplete-plan alert when a
                       // lesson has no content.
                       editor->sendTapped();
                       stage.settle(50);
                   })

}  // namespace plans

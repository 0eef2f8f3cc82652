#pragma once

// "教学计划": the one screen on which a plan is seen, edited, stored and sent. It opens in one of
// three modes: a default plan the server generates from a start unit (0), a new custom plan
// (1, straight into editing) or an existing plan by its id (2). Viewing shows the lessons,
// each opening to its contents (a content opens its handout), and "发送给学生" below; editing
// shows the working copy, where lessons are added, deleted, moved and filled on the lesson's
// contents screen, and "完成" stores it. Changes not stored go with the screen.
//
// What the server sends back replaces the lessons shown, an empty list of lessons included (a
// plan whose lessons were all deleted shows none). "完成" and "发送给学生" stay disabled until
// their reply.

#include "plans/PlanDocument.h"
#include "plans/PlanScreens.h"
#include "plans/PlansApi.h"
#include "shell/BaseScreen.h"

#include <QPointer>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace plans {

class EditableLessonRow;
class LessonRow;

class PlanEditorScreen final : public shell::BaseScreen, public PlanEditorInput
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWCustomTeachingPlanViewController"); }

    enum Mode { DefaultPlan = 0, NewCustomPlan = 1, ExistingPlan = 2 };

    explicit PlanEditorScreen(QWidget *parent = nullptr);

    void setPlanId(const QString &planId) override { m_planId = planId; }
    void setNFromMark(int mark) override { m_mode = mark; }
    // What the set-up gathered (modes 0 and 1).
    void setSetup(const api::PlanSetup &setup) { m_setup = setup; }
    int nFromMark() const { return m_mode; }
    QString planId() const { return m_planId; }

    bool editStateBool() const { return m_editing; }
    bool hasPlan() const { return m_doc.has_value(); }
    const QList<Lesson> &sourceArra() const { return m_shown; }
    const QList<Lesson> &editSourceArra() const { return m_working; }

    QLabel *planNameLabel() const { return m_planName; }
    QLabel *editPlanNameLabel() const { return m_editPlanName; }
    QWidget *revealTableView() const { return m_reveal; }
    QWidget *bottomView() const { return m_bottom; }
    QWidget *editTableView() const { return m_edit; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *rightBtn() const { return m_right; }
    QPushButton *addLessonButton() const { return m_add; }
    QList<LessonRow *> lessonRows() const { return m_lessonRows; }
    QList<EditableLessonRow *> editRows() const { return m_editRows; }

    void clickRightButton(QAbstractButton *button) override;
    void addLesson();
    void deleteLesson(int row);
    void moveLesson(int from, int to);
    // Opens the contents screen for lesson `row` of the working copy.
    void editLesson(int row);
    // The contents screen's answer for lesson `index`.
    void lessonEdited(const UnitChoice &unit, const QList<CourseContent> &contents,
                      const QString &title, int index);
    // Opens the handout of content `content` (from 0) of lesson `row` of the plan shown.
    void openHandout(int row, int content);
    void sendTapped();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void load();
    void answered(const foundation::net::ApiResult &result, bool store);
    void applyDocument(const PlanDocument &doc);
    void showViewing();
    void showEditing();
    void rebuildList();
    void rebuildEditTable();
    void send();
    void setRightTitle(const QString &title);

    int m_mode = ExistingPlan;
    QString m_planId;
    api::PlanSetup m_setup;
    bool m_editing = false;
    std::optional<PlanDocument> m_doc;
    QList<Lesson> m_shown;
    QList<Lesson> m_working;

    QLabel *m_planName = nullptr;
    QLabel *m_editPlanName = nullptr;
    QWidget *m_reveal = nullptr;
    QVBoxLayout *m_revealColumn = nullptr;
    QWidget *m_bottom = nullptr;
    QPushButton *m_send = nullptr;
    QWidget *m_edit = nullptr;
    QScrollArea *m_editScroll = nullptr;
    QVBoxLayout *m_editColumn = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_right = nullptr;
    QList<LessonRow *> m_lessonRows;
    QList<EditableLessonRow *> m_editRows;
    foundation::net::ApiCall m_loadCall;
    foundation::net::ApiCall m_storeCall;
    foundation::net::ApiCall m_sendCall;
};

}  // namespace plans

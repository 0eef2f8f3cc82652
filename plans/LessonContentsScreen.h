#pragma once

// "添加教学内容": one lesson of a plan: its title (at most 20 characters), the textbook and unit
// its contents come from, and the contents, ticked in the unit's list. "完成" (or the chosen
// contents panel's "完成") hands the lesson back (lessonEdited) and returns to the editor; back
// asks first and hands nothing back. Either way the lesson's set of the set-up state is
// cleared.
//
// The textbook shown: one picked here (the set ending in "1"), else the lesson's own (its first
// content's), else the plan's set-up textbook (the plain set). The unit: one chosen here, else
// the lesson's own. Each list that arrives ticks the lesson's own contents again; contents used
// by other lessons carry "已选择过" and may still be ticked. An emptied title is refused.

#include "plans/ChosenContentsPanel.h"
#include "plans/PlanDocument.h"
#include "plans/PlansApi.h"
#include "shell/BaseScreen.h"

#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace foundation::ui::kit {
class ValueRow;
}

namespace plans {

class ChosenContentsPanel;
class CourseContentRow;

class LessonContentsScreen final : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTeachingContentViewController"); }

    explicit LessonContentsScreen(QWidget *parent = nullptr);

    void setNindex(int index) { m_index = index; }
    // The content ids of the plan's other lessons.
    void setSelectContentArray(const QStringList &ids) { m_usedElsewhere = ids; }
    // The content ids already in this lesson.
    void setCheckArray(const QStringList &ids) { m_own = ids; }
    // The lesson's first content object.
    void setLessonDict(const QVariantMap &content) { m_lessonUnit = api::unitOf(content); }
    void setTitleStr(const QString &title) { m_titleStr = title; }

    UnitChoice textbookAndUnit() const { return m_unit; }
    const QList<CourseContent> &dataArray() const { return m_contents; }
    QList<CourseContent> selectedArray() const;
    QLineEdit *textField() const { return m_title; }
    foundation::ui::kit::ValueRow *textbookRow() const { return m_textbookRow; }
    foundation::ui::kit::ValueRow *unitRow() const { return m_unitRow; }
    QList<CourseContentRow *> contentRows() const { return m_rows; }
    QPushButton *selectContentBtn() const { return m_count; }
    QPushButton *finishButton() const { return m_finish; }
    ChosenContentsPanel *contentView() const { return m_panel; }

    void clickTextbookRow();
    void clickUnitRow();
    void setUnitName(const QString &name, const QString &unitId);
    void rowTapped(int row);
    void countTapped();
    void finishTapped();
    void backToBeforeView() override;
    // Re-reads the textbook and unit as when the screen comes back into view.
    void refresh();

signals:
    void lessonEdited(const plans::UnitChoice &unit, const QList<plans::CourseContent> &contents,
                      const QString &title, int index);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void loadCourses(const QString &unitId, bool overlay);
    void coursesAnswered(const foundation::net::ApiResult &result);
    void rebuildList();
    void updateCount();
    bool checksPass();
    void finish(const QList<CourseContent> &chosen);
    void titleChanged();
    void closePanel();

    int m_index = 0;
    QStringList m_usedElsewhere;
    QStringList m_own;
    std::optional<UnitChoice> m_lessonUnit;
    QString m_titleStr;
    UnitChoice m_unit;
    QList<CourseContent> m_contents;
    bool m_observing = false;
    bool m_done = false;

    QLineEdit *m_title = nullptr;
    foundation::ui::kit::ValueRow *m_textbookRow = nullptr;
    foundation::ui::kit::ValueRow *m_unitRow = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QList<CourseContentRow *> m_rows;
    QPushButton *m_count = nullptr;
    QPushButton *m_finish = nullptr;
    QPointer<ChosenContentsPanel> m_panel;
    foundation::net::ApiCall m_call;
};

}  // namespace plans

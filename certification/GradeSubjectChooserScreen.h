#pragma once

// "所授课程": one school stage, one subject of that stage (the subjects come from the
// marketplace's subject-by-stage list) and whether the teacher can take the graduating class.
// "保存" hands the three back through the result callback and closes; back closes without.

#include "profile/ProfileUi.h"
#include "shell/BaseScreen.h"

#include <QStringList>
#include <functional>

class QPushButton;

namespace certification {

class ChoiceGrid;

class GradeSubjectChooserScreen : public shell::BaseScreen, public profile::GradeSubjectChooser
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWSelectGradeProjectViewController"); }
    using Block = std::function<void(const QString &grade, const QString &subject, bool canTeachLastGrade)>;

    explicit GradeSubjectChooserScreen(QWidget *parent = nullptr);

    void setSelectGrade(const QString &grade) { m_selectGrade = grade; }
    void setSelectSubject(const QString &subject) { m_selectSubject = subject; }
    void setIsCanTeachLastGradeStatus(bool can) { m_canTeachLastGrade = can; }
    void setMyBlock(Block block) { m_block = std::move(block); }

    // The profile editors' way in.
    void setPreselection(const Choice &choice) override;
    void setOnChosen(std::function<void(const Choice &)> chosen) override;

    QString selectGrade() const { return m_selectGrade; }
    QString selectSubject() const { return m_selectSubject; }
    bool isCanTeachLastGradeStatus() const { return m_canTeachLastGrade; }
    ChoiceGrid *stageGrid() const { return m_stages; }
    ChoiceGrid *subjectGrid() const { return m_subjects; }
    QPushButton *graduatingClassBox() const { return m_box; }
    QPushButton *saveButton() const { return m_save; }
    // The subjects of a stage ("小学", "初中", anything else "高中").
    QStringList subjectsOf(const QString &stage) const;

    void buttonAction();

protected:
    void viewDidLoad() override;

private:
    void initData();
    void initUI();
    void stageChosen(const QString &stage);
    void showBox();

    QString m_selectGrade;
    QString m_selectSubject;
    bool m_canTeachLastGrade = false;
    Block m_block;
    QStringList m_primary, m_junior, m_senior;
    ChoiceGrid *m_stages = nullptr;
    ChoiceGrid *m_subjects = nullptr;
    QPushButton *m_box = nullptr;
    QPushButton *m_save = nullptr;
    bool m_done = false;
};

}  // namespace certification

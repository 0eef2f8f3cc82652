#pragma once

// "个人擅长": the personal skills of the consultancy certification in two screens over the same
// skills tree (categories on the left, their groups and skills on the right), with the skills
// chosen so far as removable chips above. A chip names a skill whose name the tree holds more
// than once together with its group ("小学数学", "初中数学"). The first screen takes the skills the teacher is best
// at (at most 3, "most"), the second those the teacher is good at (at most 7, "better"; the
// "most" ones cannot be chosen there). "完成" posts "good" ({"most", "better"}) and returns to
// the screen that opened the first one.

#include "certification/CertificationApi.h"
#include "shell/BaseScreen.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace certification {

class NameList;

// One chosen skill in the strip: the name in an outlined box and a delete badge on its corner.
class SkillChip final : public QWidget
{
    Q_OBJECT
public:
    explicit SkillChip(const QString &name, QWidget *parent = nullptr);

    // How much of the strip a chip takes, by the length of its name.
    static int extentOf(const QString &name);

    QPushButton *titileButton() const { return m_title; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void deleteTapped(SkillChip *chip);

private:
    QPushButton *m_title;
    QPushButton *m_delete;
};

// The head area: its title, and the chips of the chosen skills in the order chosen. It keeps
// its height whether something is chosen or not, so that the lists under it never move under
// the teacher's finger.
class ChosenSkillsStrip final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 100;

    explicit ChosenSkillsStrip(const QString &title, QWidget *parent = nullptr);

    void setSelectArray(const QList<ChosenSkill> &chosen);
    QList<SkillChip *> chips() const { return m_chips; }
    QLabel *titleLabel() const { return m_title; }

signals:
    // The chip at `position` (as the strip shows it now) asks to be removed.
    void deleteRequested(int position);

private:
    QLabel *m_title;
    QScrollArea *m_scroll;
    QHBoxLayout *m_row;
    QList<SkillChip *> m_chips;
};

// A skill on the right: its name and the choice mark.
class SkillRow final : public QWidget
{
    Q_OBJECT
public:
    SkillRow(const Skill &skill, QWidget *parent = nullptr);

    const Skill &skill() const { return m_skill; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    void setMarkHidden(bool hidden);
    bool isMarkHidden() const;
    QLabel *title() const { return m_titleLabel; }

signals:
    void clicked(SkillRow *row);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Skill m_skill;
    QLabel *m_titleLabel;
    QLabel *m_mark;
    bool m_chosen = false;
};

// What both screens do.
class SkillsScreenBase : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWPersionalSkilledViewController"); }

    NameList *mytableview1() const { return m_left; }
    QList<SkillRow *> rows() const { return m_rows; }
    // The right list's section titles, in order ("" for a skill that stands alone).
    QStringList sectionTitles() const;
    ChosenSkillsStrip *headView() const { return m_head; }
    const QList<Skill> &dataSource() const { return m_dataSource; }
    const QList<Skill> &dataSource2() const { return m_dataSource2; }
    const QList<ChosenSkill> &selectArray() const { return m_selectArray; }
    QPushButton *rightButton() const { return m_right; }
    // The screen the choice returns to (the one below the first screen unless set).
    void setReturnTo(platform::ViewController *screen) { m_returnTo = screen; }

    // A tap on a category, on a skill of the right list, on a chip's delete badge.
    void chooseCategory(int row);
    void chooseSkill(const Skill &skill);
    void deletePersonalGoodByIndex(int position);
    void backToBeforeView() override;

protected:
    SkillsScreenBase(const QString &level, int limit, QWidget *parent);
    void viewDidLoad() override;

    virtual QString headTitle() const = 0;
    virtual QString rightTitle() const = 0;
    // A skill that this screen shows without a mark and ignores.
    virtual bool isTakenElsewhere(const Skill &) const { return false; }

    void showTree(const QList<Skill> &tree);
    void refreshHead();
    // The name a chosen skill shows: its own, or its group's and its own where the tree holds
    // its name more than once.
    QString shownName(const Skill &skill) const;

    QList<Skill> m_dataSource;
    QList<ChosenSkill> m_selectArray;
    QPointer<platform::ViewController> m_returnTo;

private:
    void rebuildRight();

    QString m_level;
    int m_limit;
    QHash<qint64, QString> m_shownNames;  // by skill id, for skills whose name repeats
    ChosenSkillsStrip *m_head = nullptr;
    NameList *m_left = nullptr;
    QScrollArea *m_rightScroll = nullptr;
    QVBoxLayout *m_rightColumn = nullptr;
    QPushButton *m_right = nullptr;
    QList<Skill> m_dataSource2;
    QList<SkillRow *> m_rows;
    QList<QLabel *> m_headers;
};

// The first screen: "最擅长的类型(最多3个)", "下一步"; it asks for the tree.
class BestSkillsScreen final : public SkillsScreenBase
{
    Q_OBJECT
public:
    explicit BestSkillsScreen(QWidget *parent = nullptr);
    bool isLoading() const { return m_call.isPending(); }
    void clickRightButton(QAbstractButton *button) override;

protected:
    void viewDidLoad() override;
    QString headTitle() const override { return QStringLiteral("最擅长的类型(最多3个)"); }
    QString rightTitle() const override { return QStringLiteral("下一步"); }

private:
    void answered(const api::ApiResult &result);
    api::ApiCall m_call;
};

// The second screen: "比较擅长的类型(最多7个)", "完成"; it shows the first screen's tree.
class BetterSkillsScreen final : public SkillsScreenBase
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWPersionalSkilledSecondViewController"); }
    explicit BetterSkillsScreen(QWidget *parent = nullptr);
    void setMostSelectArray(const QList<ChosenSkill> &most) { m_most = most; }
    void setMainDataSource(const QList<Skill> &tree) { m_dataSource = tree; }
    void clickRightButton(QAbstractButton *button) override;

protected:
    void viewDidLoad() override;
    QString headTitle() const override { return QStringLiteral("比较擅长的类型(最多7个)"); }
    QString rightTitle() const override { return QStringLiteral("完成"); }
    bool isTakenElsewhere(const Skill &skill) const override;

private:
    QList<ChosenSkill> m_most;
};

}  // namespace certification

#pragma once

// The four list pickers of a plan's set-up: the textbook as a chain of grade, version and
// volume, and the student's level. Each loads its list once, ticks the row tapped, writes the
// pick into the shared set-up state at once (name and id together) and moves on: the grade
// picker pushes the version picker, the version picker the volume picker, the volume picker
// returns to the screen that started the chain (the state's `jump`), the level picker pops.
// The chain writes the plain set ("teachingPlanDetailVC", the plan's set-up) or the set ending
// in "1" ("teachingContentVC", one lesson's contents).

#include "plans/PlanDocument.h"
#include "plans/PlansApi.h"
#include "shell/BaseScreen.h"

#include <QList>

class QPushButton;
class QVBoxLayout;

namespace plans {

class TextbookPickerScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    explicit TextbookPickerScreen(QWidget *parent = nullptr);

    void setTeachingPlanVC(const QString &set) { m_set = set; }
    QString teachingPlanVC() const { return m_set; }
    // The ticked row, -1 before a tap.
    int current() const { return m_current; }
    const QList<ListRow> &rows() const { return m_rows; }
    QList<QPushButton *> rowButtons() const { return m_buttons; }
    void rowTapped(int row);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    virtual QString screenTitle() const = 0;
    virtual api::ListKind kind() const = 0;
    virtual foundation::net::ApiCall ask(api::ApiCallback done) = 0;
    // Writes the pick into the set-up state, then moves on.
    virtual void picked(const ListRow &row) = 0;
    virtual void reportEnter() = 0;
    virtual void reportBack() = 0;
    // The set this chain writes: 0 plain, 1 the lesson's, -1 neither.
    int set() const;

private:
    void answered(const foundation::net::ApiResult &result);
    void rebuild();

    QString m_set;
    int m_current = -1;
    QList<ListRow> m_rows;
    QList<QPushButton *> m_buttons;
    QVBoxLayout *m_column = nullptr;
    foundation::net::ApiCall m_call;
};

class TextbookGradeScreen final : public TextbookPickerScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWGradeViewController"); }
    using TextbookPickerScreen::TextbookPickerScreen;
    void backToBeforeView() override;

protected:
    QString screenTitle() const override { return QStringLiteral("年级"); }
    api::ListKind kind() const override { return api::ListKind::Grade; }
    foundation::net::ApiCall ask(api::ApiCallback done) override;
    void picked(const ListRow &row) override;
    void reportEnter() override;
    void reportBack() override;
};

class TextbookVersionScreen final : public TextbookPickerScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWVersionViewController"); }
    using TextbookPickerScreen::TextbookPickerScreen;

protected:
    QString screenTitle() const override { return QStringLiteral("版本"); }
    api::ListKind kind() const override { return api::ListKind::Version; }
    foundation::net::ApiCall ask(api::ApiCallback done) override;
    void picked(const ListRow &row) override;
    void reportEnter() override;
    void reportBack() override;
};

class TextbookVolumeScreen final : public TextbookPickerScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWBrochureViewController"); }
    using TextbookPickerScreen::TextbookPickerScreen;
    // "%@_%@" of the grade and version ids it asked with.
    QString volumeStr() const { return m_volumeStr; }

protected:
    QString screenTitle() const override { return QStringLiteral("册"); }
    api::ListKind kind() const override { return api::ListKind::Volume; }
    foundation::net::ApiCall ask(api::ApiCallback done) override;
    void picked(const ListRow &row) override;
    void reportEnter() override;
    void reportBack() override;

private:
    QString m_volumeStr;
};

class StudentLevelScreen final : public TextbookPickerScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWLevelViewController"); }
    using TextbookPickerScreen::TextbookPickerScreen;

protected:
    QString screenTitle() const override { return QStringLiteral("学生层次"); }
    api::ListKind kind() const override { return api::ListKind::Level; }
    foundation::net::ApiCall ask(api::ApiCallback done) override;
    void picked(const ListRow &row) override;
    void reportEnter() override;
    void reportBack() override;
};

}  // namespace plans

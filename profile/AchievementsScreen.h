#pragma once

// "教学成果": the pictures with short titles that show what the teaching achieved. Every time it
// is shown it fetches the list; a row's delete button removes it (after a confirmation), the
// header's button opens the add screen. In certification mode (setNextStep(true)) "下一步"
// leads on to the last certification step once three achievements exist. The number of
// achievements, capped at 3, is kept in the signed-in user's record as "achievenum".

#include "foundation/net/Api.h"
#include "profile/AchievementRow.h"
#include "shell/BaseScreen.h"

class QListView;
class QPushButton;

namespace profile {

class AchievementsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("ResultsAddViewController"); }

    explicit AchievementsScreen(QWidget *parent = nullptr);

    void setNextStep(bool certification) { m_nextStep = certification; }

    AchievementListModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QAbstractButton *nextButton() const { return m_next; }
    QWidget *emptyFooter() const { return m_footer; }
    AchievementRowDelegate *rowDelegate() const { return m_delegate; }

    // Asks for the list again (each appearance; also on "shangchu2").
    void addRequest();
    // After the teacher confirmed: the row goes at once, the server is told.
    void deleteButtonAction(int row);

    void backToBeforeView() override;
    void clickRightButton(QAbstractButton *button) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void confirmDelete(int row);
    void listLoaded();
    void deleteAnswered(const foundation::net::ApiResult &result);

    bool m_nextStep = false;
    AchievementListModel *m_model = nullptr;
    AchievementRowDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QAbstractButton *m_next = nullptr;
    QWidget *m_footer = nullptr;
    foundation::net::ApiCall m_delete;
    bool m_loadingShown = false;
};

}  // namespace profile

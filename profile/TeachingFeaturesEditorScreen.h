#pragma once

// "教学特点": at most three features from the teacher-tag reference list, saved joined by ","
// in the order of the grid. The features saved before are marked when the teacher record
// arrives. A successful save reports the record (saved) and closes.

#include "foundation/net/Api.h"
#include "profile/ProfileApi.h"
#include "shell/BaseScreen.h"

#include <QList>

class QPushButton;

namespace profile {

class TeachingFeaturesEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    static constexpr int kMaxChosen = 3;
    static constexpr int kMaxTags = 40;

    QString pageName() const override { return QStringLiteral("AssessmentViewController"); }

    explicit TeachingFeaturesEditorScreen(QWidget *parent = nullptr);

    QList<QPushButton *> tagButtons() const { return m_buttons; }
    QAbstractButton *doneButton() const { return m_done; }
    // The chosen names in grid order (counted afresh).
    QStringList chosen() const;

    void completeButtonAction();
    void clickRightButton(QAbstractButton *button) override;

signals:
    void saved(const api::TeacherRecordPtr &record);

protected:
    void viewDidLoad() override;

private:
    void detailsAnswered(const api::ApiResult &result);
    void tapped(QPushButton *button);
    void saveAnswered(const api::ApiResult &result, const QString &joined);
    static void setChosen(QPushButton *button, bool chosen);

    QList<QPushButton *> m_buttons;
    QAbstractButton *m_done = nullptr;
    api::ApiCall m_load;
    api::ApiCall m_save;
};

}  // namespace profile

#pragma once

// "简介及标签": the teacher's teaching-feature labels (up to three) and introduction, read-only,
// fetched each time the screen is shown. A tap on a section's header opens its editor. No
// screen opens it.

#include "foundation/net/Api.h"
#include "profile/ProfileApi.h"
#include "shell/BaseScreen.h"

#include <QList>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace profile {

class IntroductionAndLabelsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWIntrolAndLabelViewController"); }

    explicit IntroductionAndLabelsScreen(QWidget *parent = nullptr);

    // The height an introduction takes: 21 for none, else its wrapped height at `points` in the
    // screen's width less 30, plus 20.
    static int textHeight(const QString &text, int points);

    api::TeacherRecordPtr record() const { return m_record; }
    // The record is being fetched again (each time the screen comes back on top).
    bool isFetching() const { return m_details.isPending(); }
    QList<QPushButton *> labelButtons() const { return m_labels; }
    QLabel *introductionLabel() const { return m_introduction; }
    QWidget *introductionRow() const { return m_introductionRow; }
    QPushButton *labelsHeaderButton() const { return m_labelsHeader; }
    QPushButton *introductionHeaderButton() const { return m_introductionHeader; }

    void showRecord(const api::TeacherRecordPtr &record);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QWidget *sectionHeader(const QString &title, QPushButton **button);
    void reload();

    api::TeacherRecordPtr m_record;
    api::ApiCall m_details;
    QWidget *m_labelsRow = nullptr;
    QWidget *m_introductionRow = nullptr;
    QList<QPushButton *> m_labels;
    QLabel *m_introduction = nullptr;
    QPushButton *m_labelsHeader = nullptr;
    QPushButton *m_introductionHeader = nullptr;
};

}  // namespace profile

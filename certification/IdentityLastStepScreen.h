#pragma once

// "认证教师", the last step of identity certification: the introduction, the teaching-feature
// labels and the teacher guarantees of the public profile, each opened in its profile editor
// (which saves it) and read again from the marketplace every time the screen comes on screen.
// "完成" checks that all three are there, records that the teacher's information is complete,
// signs in again and closes the whole certification flow, back to the certification overview it
// was opened from, now showing the identity certification under review (the tab's root when there
// is none).

#include "certification/CertificationApi.h"
#include "shell/BaseScreen.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace certification {

class IdentityLastStepScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("RenZhengjiaoshiViewController"); }

    // What the introduction shows while the teacher has written none.
    static const QString kIntroductionPrompt;

    explicit IdentityLastStepScreen(QWidget *parent = nullptr);

    QLabel *jianjie() const { return m_introduction; }
    QLabel *biaoqian() const { return m_labels; }
    QLabel *jiaoshibaozhang() const { return m_guarantees; }
    QPushButton *introductionRow() const { return m_introductionRow; }
    QPushButton *labelsRow() const { return m_labelsRow; }
    QPushButton *guaranteesRow() const { return m_guaranteesRow; }
    QPushButton *completeButton() const { return m_complete; }
    QStringList biaoqianArray() const { return m_labelList; }
    QStringList baozhangArray() const { return m_guaranteeList; }
    QString protectionStr() const { return m_protection; }
    bool isFetching() const { return m_detail.isPending(); }

    // Shows the parts of a reply (also for previews).
    void showParts(const api::PublicProfileParts &parts);
    void completeButtonAction();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void networkRequest();
    QPushButton *row(const QString &title, QLabel **value, int height);

    QLabel *m_introduction = nullptr;
    QLabel *m_labels = nullptr;
    QLabel *m_guarantees = nullptr;
    QPushButton *m_introductionRow = nullptr;
    QPushButton *m_labelsRow = nullptr;
    QPushButton *m_guaranteesRow = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QPushButton *m_complete = nullptr;
    QStringList m_labelList;
    QStringList m_guaranteeList;
    QString m_protection;
    api::ApiCall m_detail;
};

}  // namespace certification

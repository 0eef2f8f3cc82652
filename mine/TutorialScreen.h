#pragma once

// The experience tutorial ("体验教程"): five pictures, one at a time, with "上一步" / "下一步"
// buttons (only "下一步" on the first page) and an exit in the top right corner; "下一步" on the
// last page leaves. The pictures do not move under a finger. The bars are hidden while it shows.

#include "shell/BaseScreen.h"

class QPushButton;
class QScrollArea;

namespace mine {

class TutorialScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWExperienceStudyViewController"); }

    explicit TutorialScreen(QWidget *parent = nullptr);

    static QStringList pictures();
    int currentPage() const;
    QPushButton *nextButton(int page) const;
    QPushButton *previousButton(int page) const;  // none on the first page
    QPushButton *exitButton() const { return m_skip; }

    void rightPage(int page);
    void leftPage(int page);
    void exit();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void scrollToPage(int page);

    QScrollArea *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_skip = nullptr;
    QList<QPushButton *> m_next;
    QList<QPushButton *> m_previous;
};

}  // namespace mine

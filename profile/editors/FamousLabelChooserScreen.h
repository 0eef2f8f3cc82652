#pragma once

// "名师标签": the famous-teacher labels of the reference list as buttons, three to a row, and a
// field for a label of the teacher's own of at most 8 characters. "确定" sends the typed label,
// else the chosen one (labelChosen), once, and closes; back closes without sending.

#include "shell/BaseScreen.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

class QLineEdit;
class QScrollArea;

namespace profile {

class FamousLabelChooserScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("TeacherLabelViewController"); }

    explicit FamousLabelChooserScreen(QWidget *parent = nullptr);

    // The label shown at present (a null text: none).
    void setButtonStr(const QString &label) { m_buttonStr = label; }
    QString buttonStr() const { return m_buttonStr; }

    QLineEdit *customField() const { return m_custom; }
    QList<QPushButton *> labelButtons() const { return m_buttons; }
    QAbstractButton *confirmButton() const { return m_confirm; }
    // The buttons highlighted now.
    QList<QPushButton *> highlighted() const;

    void completeButtonAction();
    void clickRightButton(QAbstractButton *button) override;

signals:
    void labelChosen(const QString &label);

protected:
    void viewDidLoad() override;

private:
    void chooseButton(QPushButton *button);
    static void setHighlighted(QPushButton *button, bool on);

    QString m_buttonStr;
    QLineEdit *m_custom = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QPushButton *> m_buttons;
    QPointer<QPushButton> m_current;
    QAbstractButton *m_confirm = nullptr;
    bool m_done = false;
};

}  // namespace profile

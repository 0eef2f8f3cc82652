#pragma once

#include "shell/BaseScreen.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace profile {

// "自定义名师标签": one field for a label of the teacher's own; "确定" refuses an empty text,
// otherwise hands it to the callback and closes. No screen opens it.
class CustomLabelEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWCustomTeacherLabelViewController"); }

    using BaseScreen::BaseScreen;
    void setOriginalTeacherLabelName(const QString &label) { m_original = label; }
    void setBlock(std::function<void(const QString &)> callback) { m_block = std::move(callback); }
    QLineEdit *textField() const { return m_field; }
    QPushButton *confirmButton() const { return m_confirm; }

    void saveButtonAction();

protected:
    void viewDidLoad() override;

private:
    QString m_original;
    std::function<void(const QString &)> m_block;
    QLineEdit *m_field = nullptr;
    QPushButton *m_confirm = nullptr;
};

}  // namespace profile

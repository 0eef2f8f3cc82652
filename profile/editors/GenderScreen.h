#pragma once

#include "shell/BaseScreen.h"

#include <functional>

class QPushButton;

namespace profile {

// "性别" as a screen of two buttons that report the tapped title; it neither pops nor stores
// anything. No screen opens it.
class GenderScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTeacherGenderViewController"); }

    using BaseScreen::BaseScreen;
    void setClickButton(std::function<void(const QString &)> callback) { m_clickButton = std::move(callback); }
    QPushButton *manButton() const { return m_man; }
    QPushButton *womanButton() const { return m_woman; }

protected:
    void viewDidLoad() override;

private:
    QPushButton *m_man = nullptr;
    QPushButton *m_woman = nullptr;
    std::function<void(const QString &)> m_clickButton;
};

}  // namespace profile

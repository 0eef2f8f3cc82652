#pragma once

// "学生详情": one student's profile as the server keeps it (picture, nickname, gender, birth
// month, grade, phone, address, introduction), asked again on every appearance, with "交谈" and
// "电话" in a bar at the bottom. Opened with the student's user id and, for the chat, the
// student's role; from the chat with the same student, "交谈" goes back to it.

#include "shell/BaseScreen.h"
#include "students/StudentsApi.h"

#include <QPointer>
#include <optional>

class QLabel;
class QPushButton;

namespace students {

class StudentDetailScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("StudentDetailViewController"); }

    explicit StudentDetailScreen(QWidget *parent = nullptr);

    void setStudentUserid(const QString &userId) { m_studentUserId = userId; }
    void setStudentDataModel(const Student &student) { m_student = student; }
    void setIsFromChat(bool fromChat) { m_isFromChat = fromChat; }

    // The seven rows: titles and the values of the last reply.
    static QStringList labelNames();
    QStringList labelDetail() const { return m_labelDetail; }
    // The values a profile shows, in the order of the titles (absent keys as the screen shows
    // them: "未知", "未填写" or empty).
    static QStringList valuesFor(const std::optional<StudentProfile> &profile);
    // The header's placeholder, and whether the profile's picture is loaded at all.
    QString avatarPlaceholder() const;
    bool loadsAvatar() const;

    QPushButton *chatButton() const { return m_chatButton; }
    QPushButton *callButton() const { return m_callButton; }
    QLabel *valueLabel(int row) const;

    void chatWithStudent();
    void callStudent();
    void requestForStudentProfile();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void profileAnswered(const foundation::net::ApiResult &result);
    void showProfile();

    QString m_studentUserId;
    std::optional<Student> m_student;
    bool m_isFromChat = false;
    std::optional<StudentProfile> m_profile;
    QStringList m_labelDetail;
    foundation::net::ApiCall m_request;
    QLabel *m_avatar = nullptr;
    QList<QLabel *> m_values;
    QPushButton *m_chatButton = nullptr;
    QPushButton *m_callButton = nullptr;
};

}  // namespace students

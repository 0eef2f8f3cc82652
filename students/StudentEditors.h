#pragma once

// The student centre's field editors: the nickname and the introduction (pushed screens that
// hand their result back), and the gender and grade pickers (popups over the centre that hand
// back the entry chosen). None talks to the server.

#include "foundation/ui/Kit.h"
#include "platform/ui/ViewController.h"
#include "shell/BaseScreen.h"

#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace foundation::ui {
class WheelPicker;
}

namespace students {

// "昵称": 3 to 16 characters after trimming; "保存" hands the trimmed name back and closes.
class StudentNicknameEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("StudentNicknameViewController"); }

    explicit StudentNicknameEditorScreen(QWidget *parent = nullptr);
    void setOriginalNickName(const QString &name) { m_original = name; }
    void setOnSaved(std::function<void(const QString &)> saved) { m_saved = std::move(saved); }

    QLineEdit *field() const { return m_field; }
    QPushButton *saveButton() const { return m_save; }
    void saveButtonAction();

protected:
    void viewDidLoad() override;

private:
    QString m_original;
    std::function<void(const QString &)> m_saved;
    QLineEdit *m_field = nullptr;
    QPushButton *m_save = nullptr;
};

// "简介": at most 255 characters (a cut never splits an emoji), the rest shown as "N字";
// "保存" hands the text and its display height back and closes.
class StudentIntroductionEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 255;

    QString pageName() const override { return QStringLiteral("KWStudentDescribeViewController"); }

    explicit StudentIntroductionEditorScreen(QWidget *parent = nullptr);
    void setOriginalDescription(const QString &text) { m_original = text; }
    void setOnSaved(std::function<void(const QString &, int height)> saved) { m_saved = std::move(saved); }

    QPlainTextEdit *textView() const { return m_text; }
    QLabel *counter() const { return m_counter; }
    QPushButton *saveButton() const { return m_save; }
    void saveButtonAction();
    void backToBeforeView() override;

    // `text` cut to at most kMaxLength UTF-16 units, never inside a surrogate pair.
    static QString limited(const QString &text);
    // The height the text takes in the centre's introduction row.
    static int displayHeight(const QString &text);

protected:
    void viewDidLoad() override;

private:
    void textChanged();

    QString m_original;
    std::function<void(const QString &, int)> m_saved;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_save = nullptr;
    bool m_cutting = false;
};

// A one-column picker in a popup box: "取消" and "确定", the entry chosen shown above the wheel.
class ChoiceDialog : public platform::ViewController
{
    Q_OBJECT
public:
    // `confirmRole` gives "确定" its colour.
    ChoiceDialog(const QStringList &entries, const QString &checkMessage,
                 foundation::ui::kit::ButtonRole confirmRole, int rowLabelWidth,
                 QWidget *parent = nullptr);

    // What "确定" hands on (the entry shown); the dialog then asks to be closed.
    void setOnChosen(std::function<void(const QString &)> chosen) { m_chosen = std::move(chosen); }

    QLabel *accordingLabel() const { return m_according; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    foundation::ui::WheelPicker *picker() const { return m_picker; }
    QStringList entries() const { return m_entries; }
    void selectRow(int row);

    void cancelButtonAction();
    void confirmButtonAction();

signals:
    void closeRequested();

protected:
    // The dimmed layer round the box, as on the other picker popups.
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_entries;
    QString m_checkMessage;
    std::function<void(const QString &)> m_chosen;
    QLabel *m_according = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
    foundation::ui::WheelPicker *m_picker = nullptr;
};

// "不限", "男", "女"; opens on "不限".
class StudentGenderDialog final : public ChoiceDialog
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("StudentGenderViewController"); }
    explicit StudentGenderDialog(QWidget *parent = nullptr);
    static QStringList genders();
};

// "小学一年级" … "高中三年级"; opens on "小学一年级".
class StudentGradeDialog final : public ChoiceDialog
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("StudentGradeViewController"); }
    explicit StudentGradeDialog(QWidget *parent = nullptr);
    static QStringList grades();
};

}  // namespace students

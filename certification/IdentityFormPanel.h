#pragma once

// The rows of the identity form: avatar, life photo, full name, teaching age, stage and
// subject, city, teaching place and famous-teacher label. Each row is one button (its whole
// area) over its caption and value; the screen wires the buttons.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace certification {

class IdentityFormPanel : public QWidget
{
    Q_OBJECT
public:
    explicit IdentityFormPanel(QWidget *parent = nullptr);

    static constexpr int kRowHeight = 52;

    QPushButton *avatarButton = nullptr;
    QLabel *avatarSubtitle = nullptr;
    QLabel *avatarImage = nullptr;
    QPushButton *lifePhotoButton = nullptr;
    QLabel *lifePhotoSubtitle = nullptr;
    QLabel *lifePhotoImage = nullptr;
    QPushButton *nameButton = nullptr;
    QLineEdit *nameField = nullptr;
    QPushButton *teachingAgeButton = nullptr;
    QLabel *teachingAgeLabel = nullptr;
    QPushButton *stageSubjectButton = nullptr;
    QLabel *stageLabel = nullptr;
    QLabel *subjectLabel = nullptr;
    QPushButton *cityButton = nullptr;
    QLabel *cityLabel = nullptr;
    QPushButton *placeButton = nullptr;
    QLabel *placeLabel = nullptr;
    QPushButton *famousTagButton = nullptr;
    QLabel *famousTagLabel = nullptr;

private:
    QWidget *row(const QString &caption, QPushButton **button, const QList<QWidget *> &values,
                 int height = kRowHeight);

    QVBoxLayout *m_column = nullptr;
};

}  // namespace certification

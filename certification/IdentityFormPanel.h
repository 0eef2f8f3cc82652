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

    QPushButton *avatorButton = nullptr;
    QLabel *avatorSubtitle = nullptr;
    QLabel *avatorImageView = nullptr;
    QPushButton *shangchuanBtn = nullptr;
    QLabel *backImageSubtitle = nullptr;
    QLabel *backImageView = nullptr;
    QPushButton *cnameButton = nullptr;
    QLineEdit *cnameLabel = nullptr;
    QPushButton *jiaolingBtn = nullptr;
    QLabel *jiaolingLabel = nullptr;
    QPushButton *kechengBtn = nullptr;
    QLabel *nianjiLabel = nullptr;
    QLabel *kechengLabel = nullptr;
    QPushButton *chengshiBtn = nullptr;
    QLabel *chengshiLabel = nullptr;
    QPushButton *didianBtn = nullptr;
    QLabel *dizhiLabel = nullptr;
    QPushButton *biaoqianBtn = nullptr;
    QLabel *biaoqianLabel = nullptr;

private:
    QWidget *row(const QString &caption, QPushButton **button, const QList<QWidget *> &values,
                 int height = kRowHeight);

    QVBoxLayout *m_column = nullptr;
};

}  // namespace certification

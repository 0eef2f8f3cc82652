#pragma once

// The student at the top of the screens that accept an order: the name, the address under it
// (as many lines as it needs), and at the right a chat button and a phone button with a thin
// rule between them.

#include <QFrame>

class QLabel;
class QPushButton;

namespace orders {

class StudentBlock final : public QFrame
{
    Q_OBJECT
public:
    StudentBlock(const QString &name, const QString &address, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    QLabel *addressLabel() const { return m_address; }
    QPushButton *chatButton() const { return m_chat; }
    QPushButton *phoneButton() const { return m_phone; }

private:
    QLabel *m_name;
    QLabel *m_address;
    QPushButton *m_chat;
    QPushButton *m_phone;
};

}  // namespace orders

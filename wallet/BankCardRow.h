#pragma once

// A bound card in the card list: the bank's logo, the bank and the masked number with the
// holder. Swiped to the left (or swipeOpen()) it shows "解除绑定" on its right end.

#include "wallet/WalletApi.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace wallet {

class BankCardRow final : public QWidget
{
    Q_OBJECT
public:
    explicit BankCardRow(const BankCard &card, QWidget *parent = nullptr);

    const BankCard &card() const { return m_card; }
    QLabel *bankNameLabel() const { return m_bank; }
    QLabel *cardNoLabel() const { return m_number; }
    QPushButton *deleteButton() const { return m_delete; }
    QString logoName() const { return m_logo; }

    void swipeOpen();
    void swipeClose();
    bool isOpen() const;

signals:
    void deleteRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BankCard m_card;
    QString m_logo;
    QLabel *m_bank;
    QLabel *m_number;
    QPushButton *m_delete;
    int m_pressX = -1;
};

// A card in the card choice of the withdrawal: logo, bank, "尾号" number and a tick.
class ChooseBankCardRow final : public QWidget
{
    Q_OBJECT
public:
    explicit ChooseBankCardRow(const BankCard &card, QWidget *parent = nullptr);

    const BankCard &card() const { return m_card; }
    QLabel *bankName() const { return m_bank; }
    QLabel *bankNum() const { return m_number; }
    QLabel *selectMark() const { return m_select; }
    QString logoName() const { return m_logo; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BankCard m_card;
    QString m_logo;
    QLabel *m_bank;
    QLabel *m_number;
    QLabel *m_select;
};

}  // namespace wallet

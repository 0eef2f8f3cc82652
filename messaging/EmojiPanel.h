#pragma once

// The face panel under the chat's input bar: a grid of the 35 emoji of the emoji table (eight
// to a row), a delete key and a send key in the last row. EmojiGrid is the grid; EmojiPanel
// hosts one grid inset by 5 points and tells the input bar what was pressed.
//
//   auto *panel = new EmojiPanel(bar);
//   connect(panel, &EmojiPanel::selectedFacialView, bar, &ChatInputBar::selectedFacialView);
//   connect(panel, &EmojiPanel::sendFace, bar, &ChatInputBar::sendFace);

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

namespace messaging {

class EmojiGrid final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDeleteTag = 10000;

    explicit EmojiGrid(QWidget *parent = nullptr);

    const QStringList &faces() const { return m_faces; }
    // The key of an emoji (its grid index), or the delete key (kDeleteTag); null when none.
    QAbstractButton *key(int tag) const;
    QAbstractButton *sendKey() const { return m_send; }

signals:
    void selectedFacialView(const QString &face);
    void deleteSelected();
    void sendFace();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadFacialView();

    QStringList m_faces;
    QList<QAbstractButton *> m_keys;  // the emoji keys, by grid index
    QAbstractButton *m_delete = nullptr;
    QAbstractButton *m_send = nullptr;
};

class EmojiPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit EmojiPanel(QWidget *parent = nullptr);

    EmojiGrid *grid() const { return m_grid; }
    // Whether `text` is exactly one of the grid's emoji.
    bool stringIsFace(const QString &text) const;

signals:
    // An emoji to add, or (isDelete) a request to delete backwards.
    void selectedFacialView(const QString &face, bool isDelete);
    void sendFace();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    EmojiGrid *m_grid;
};

}  // namespace messaging

#pragma once

// The panel that the qualifications step opens for one document: "温馨提示", a sample picture of
// the document asked for, and the two ways of getting a picture ("选择图库", "拍照").

#include <QWidget>

class QLabel;
class QPushButton;

namespace certification {

class DocumentSamplePanel : public QWidget
{
    Q_OBJECT
public:
    enum Source { Library = 1000, Camera = 1001 };

    // `width` is the panel's; its height follows from the sample picture.
    DocumentSamplePanel(int slot, int width, QWidget *parent = nullptr);

    int slot() const { return m_slot; }
    QLabel *fujianImage() const { return m_sample; }
    QPushButton *tukuBtn() const { return m_library; }
    QPushButton *paizhaoBtn() const { return m_camera; }
    // The sample picture's name for a slot: "身份证样式" for the identity card, "其他证件样式" else.
    static QString sampleNameOf(int slot);

signals:
    void sourceChosen(int source);

private:
    int m_slot;
    QLabel *m_sample = nullptr;
    QPushButton *m_library = nullptr;
    QPushButton *m_camera = nullptr;
};

}  // namespace certification

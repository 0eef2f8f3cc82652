/*
 * Declares the first guide page, which keeps its sliding order card and its three ticks in
 * QPointer fields, so the accessors return null rather than dangling once a view is deleted.
 */
#pragma once

#include "shell/GuideArt.h"
#include "shell/GuideScreen.h"

#include <QPointer>

namespace shell {

class GuideArt;

// The first guide page: an order card slides in from the left.
class FirstGuideScreen : public GuideScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("FirstStartViewController"); }

    explicit FirstGuideScreen(QWidget *parent = nullptr);

    QWidget *dhView() const { return m_dhView; }
    // Takes 1, 2 or 3; any other value gives the third tick.
    QWidget *okImageView(int i) const;

protected:
    void viewDidLoad() override;
    void buildViews() override;
    void initViews() override;
    void swipedLeft() override;
    void swipedRight() override;

private:
    QPointer<GuideArt> m_dhView;
    QPointer<GuideArt> m_okImageView1;
    QPointer<GuideArt> m_okImageView2;
    QPointer<GuideArt> m_okImageView3;
};

}  // namespace shell

#pragma once

// One content of a unit in a lesson's contents list: its name, the tag "已选择过" when another
// lesson of the plan holds it, and its tick.

#include <QPushButton>

class QLabel;

namespace plans {

class CourseContentRow final : public QPushButton
{
    Q_OBJECT
public:
    CourseContentRow(const QString &name, bool usedElsewhere, bool selected, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // The "已选择过" tag; none when no other lesson holds the content.
    QLabel *subTitleLabel() const { return m_tag; }
    bool isTicked() const { return m_selected; }

private:
    QLabel *m_title;
    QLabel *m_tag = nullptr;
    bool m_selected;
};

}  // namespace plans

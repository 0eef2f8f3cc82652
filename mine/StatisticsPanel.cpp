/*
 * Builds three empty, centred body labels in one row. Each has equal stretch, so each takes a
 * third of the width. Callers fill them through the getters, and the QPointer members read as null
 * once a label is deleted.
 */
#include "mine/StatisticsPanel.h"

#include "foundation/ui/Kit.h"

#include <QHBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;

StatisticsPanel::StatisticsPanel(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    m_courseCount = kit::label(QString(), kit::TextRole::Body, this);
    m_wagesAmount = kit::label(QString(), kit::TextRole::Body, this);
    m_commentCount = kit::label(QString(), kit::TextRole::Body, this);
    for (QLabel *l : {m_courseCount.data(), m_wagesAmount.data(), m_commentCount.data()}) {
        l->setAlignment(Qt::AlignCenter);
        row->addWidget(l, 1);
    }
}

}  // namespace mine

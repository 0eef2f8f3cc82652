#pragma once

// The place-name suggestions under the address chooser's place field: a list model of the
// three parallel lists the map search answers with, a delegate that paints a row (the place,
// then its city and district), and the list view, which reports a press on a row or on its
// empty part at once.

#include "foundation/ui/PagedListModel.h"

#include <QAbstractListModel>
#include <QListView>

namespace profile {

struct Suggestion
{
    QString name;
    QString city;
    QString district;
};

class SuggestionListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setSuggestions(const QList<Suggestion> &suggestions);
    const QList<Suggestion> &suggestions() const { return m_rows; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Suggestion> m_rows;
};

class SuggestionRowDelegate : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return 60; }
    int separatorInset() const override { return 0; }
};

class SuggestionList : public QListView
{
    Q_OBJECT
public:
    explicit SuggestionList(QWidget *parent = nullptr);

signals:
    void rowPressed(int row);
    void emptyAreaPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

}  // namespace profile

#pragma once

// "我的评价": the evaluations students gave the signed-in teacher. A summary at the top (the
// number of evaluations, the average score in figures and stars, as the me tab gave them), then
// the evaluations ten a page: name and score, stars, time, text and a strip of pictures that
// opens a full-screen pager; pull down for the first page, reach the bottom for the next, a
// short page ends the list and a failed page is asked again. "删除" on a row deletes that
// evaluation after a confirmation.

#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/PagedListModel.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"
#include "students/StudentsApi.h"
#include "students/StudentsUi.h"

#include <QPointer>

class QLabel;
class QListView;


namespace students {

class StarRating;

using EvaluationListModel = foundation::ui::PagedListModel<Evaluation>;

// The summary above the evaluations: "评价数量: N", the score "4.5分" and its stars.
class EvaluationSummaryRow final : public QWidget
{
    Q_OBJECT
public:
    explicit EvaluationSummaryRow(QWidget *parent = nullptr);
    // `score` out of ten, as the marketplace gives it.
    void setScore(double score, const QString &count);

    QLabel *evaluationLabel() const { return m_count; }
    QLabel *scoreLabel() const { return m_score; }
    StarRating *stars() const { return m_stars; }

private:
    QLabel *m_count;
    QLabel *m_score;
    StarRating *m_stars;
};

// Paints an evaluation; tells which picture or the delete control a click touched.
class EvaluationRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    explicit EvaluationRowDelegate(QObject *parent = nullptr);

    // The picture addresses of an evaluation ("sourcePathFormats" split at ",").
    static QStringList pictures(const Evaluation &evaluation);
    // The name line: the nickname and "  " and the score as StarRating::scoreText says it.
    static QString nameText(const Evaluation &evaluation);
    // The text's height in the row's width (the screen's width less 24).
    static int textHeight(const QString &text, int rowWidth);
    static int heightFor(const Evaluation &evaluation, int rowWidth);

    static QRect deleteRect(const QRect &rect);
    static QRect pictureRect(const QRect &rect, const Evaluation &evaluation, int k);
    // The picture at `point`, or -1.
    static int pictureAt(const QRect &rect, const Evaluation &evaluation, const QPoint &point);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;

private:
    ui::RowPictures *m_pictures;
};

class EvaluationsScreen : public shell::BaseScreen, public shell::EvaluationsInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("NewMyEvaluationViewController"); }

    explicit EvaluationsScreen(QWidget *parent = nullptr);

    void setScoreNum(double score) override { m_scoreNum = score; }
    void setSnratingNum(const QString &count) override { m_snratingNum = count; }
    // Lists another teacher's evaluations instead of the signed-in teacher's.
    void setTeacherUserId(const QString &userId) { m_teacherUserId = userId; }

    EvaluationListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    EvaluationSummaryRow *summary() const { return m_summary; }
    bool isEmptyStateShown() const { return !m_empty.isNull(); }
    foundation::ui::ConfirmPopup *confirmation() const { return m_confirm; }

    // Asks for confirmation, then deletes the evaluation of `row`.
    void deleteEvaluate(int row);
    // Opens the pager of the evaluation of `row`.
    void openPictures(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showEmptyState();
    void deleteAnswered(const QString &snId, const foundation::net::ApiResult &result);

    double m_scoreNum = 0;
    QString m_snratingNum;
    QString m_teacherUserId;
    EvaluationListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    EvaluationSummaryRow *m_summary = nullptr;
    QPointer<QWidget> m_empty;
    QPointer<foundation::ui::ConfirmPopup> m_confirm;
    foundation::net::ApiCall m_delete;
};

}  // namespace students

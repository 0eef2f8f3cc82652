/*
 * Shows the share sheet over a host widget and keeps track of what was shared. present filters the
 * requested platforms down to those SocialShare currently shows, keeping the caller's order, then
 * builds the sheet, journals it and remembers it as the current sheet. Because the sheet is held
 * through a QPointer, current() goes empty once the sheet is destroyed. Platform buttons sit in a
 * three-column grid. Picking one calls choose, which stores the share in a process-wide list,
 * journals it, closes the sheet, shows the result and answers finished with 200. Cancel only
 * slides the sheet out, so `finished` is not called.
 */
#include "platform/services/ShareSheet.h"

#include "platform/services/ServiceJournal.h"
#include "platform/services/SocialShare.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

QPointer<ShareSheet> &currentSheet()
{
    static QPointer<ShareSheet> sheet;
    return sheet;
}

QList<ShareSheet::Posted> &postedShares()
{
    static QList<ShareSheet::Posted> all;
    return all;
}

}  // namespace

QString ShareSheet::platformName(const QString &platform)
{
    static const QMap<QString, QString> names = {
        {QStringLiteral("wxsession"), QStringLiteral("微信好友")},
        {QStringLiteral("wxtimeline"), QStringLiteral("微信朋友圈")},
        {QStringLiteral("wxfavorite"), QStringLiteral("微信收藏")},
        {QStringLiteral("qq"), QStringLiteral("QQ")},
        {QStringLiteral("qzone"), QStringLiteral("QQ空间")},
        {QStringLiteral("sina"), QStringLiteral("新浪微博")},
    };
    // An unknown platform code is shown as the code itself.
    return names.value(platform, platform);
}

ShareSheet *ShareSheet::present(const QString &appKey, const ShareContent &content,
                                const QStringList &platforms, Finished finished, QWidget *host)
{
    const QStringList visible = SocialShare::shared().visiblePlatforms();
    QStringList offered;
    for (const QString &p : platforms) {
        if (visible.contains(p))
            offered.append(p);
    }
    // If no requested platform is visible, the sheet still opens with only its title and cancel
    // button.
    auto *sheet = new ShareSheet(appKey, content, offered, std::move(finished));
    ServiceJournal::record(QStringLiteral("share.sheet ") + offered.join(QLatin1Char(',')));
    currentSheet() = sheet;
    sheet->showOn(host);
    return sheet;
}

ShareSheet::ShareSheet(const QString &appKey, const ShareContent &content,
                       const QStringList &platforms, Finished finished)
    : m_appKey(appKey), m_content(content), m_platforms(platforms), m_finished(std::move(finished))
{
    setObjectName(QStringLiteral("shareSheet"));
    setBoxAtBottom(true);
    setBoxWidth(375);
    auto *column = new QVBoxLayout(box());
    column->setContentsMargins(15, 15, 15, 10);
    auto *title = new QLabel(QStringLiteral("分享到"), box());
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *grid = new QGridLayout;
    int i = 0;
    for (const QString &p : m_platforms) {
        auto *button = new QPushButton(platformName(p), box());
        button->setObjectName(p);
        button->setAccessibleName(platformName(p));
        button->setMinimumHeight(44);
        connect(button, &QPushButton::clicked, this, [this, p] { choose(p); });
        // Row is i / 3 and column is i % 3, so the fourth platform (i = 3) lands at row 1, column
        // 0.
        grid->addWidget(button, i / 3, i % 3);
        m_buttons.insert(p, button);
        ++i;
    }
    column->addLayout(grid);
    auto *cancel = new QPushButton(QStringLiteral("取消"), box());
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setMinimumHeight(44);
    connect(cancel, &QPushButton::clicked, this, [this] { slideOut(); });
    // Stored under "cancel", so button("cancel") returns it like a platform button.
    m_buttons.insert(QStringLiteral("cancel"), cancel);
    column->addWidget(cancel);
}

QAbstractButton *ShareSheet::button(const QString &platform) const
{
    return m_buttons.value(platform);
}

void ShareSheet::choose(const QString &platform)
{
    postedShares().append({platform, m_content});
    ServiceJournal::record(QStringLiteral("share.post ") + platform);
    // Kept in a local, so calling `finished` no longer depends on the sheet's members after
    // slideOut.
    Finished finished = m_finished;
    slideOut();
    // tellResult is static and does not touch the sheet.
    SocialShare::tellResult(platform, 200);
    if (finished)
        finished(platform, 200);
}

std::optional<ShareSheet *> ShareSheet::current()
{
    // data() is null once the last presented sheet is destroyed, giving nullopt.
    if (ShareSheet *sheet = currentSheet().data())
        return sheet;
    return std::nullopt;
}

QList<ShareSheet::Posted> ShareSheet::posted() { return postedShares(); }

void ShareSheet::resetForTesting()
{
    currentSheet() = nullptr;
    postedShares().clear();
}

}  // namespace platform

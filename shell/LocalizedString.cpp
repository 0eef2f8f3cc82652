#include "shell/LocalizedString.h"

#include <QHash>

namespace shell {

QString localizedString(const QString &key)
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("ok"), QStringLiteral("确定")},
        {QStringLiteral("cancel"), QStringLiteral("取消")},
        {QStringLiteral("error"), QStringLiteral("错误")},
        {QStringLiteral("prompt"), QStringLiteral("提示")},
        {QStringLiteral("setting.microphoneNoAuthority"), QStringLiteral("无法录音")},
        {QStringLiteral("setting.microphoneAuthority"),
         QStringLiteral("请在“设置-隐私-麦克风”中允许知屿访问麦克风")},
        {QStringLiteral("setting.cameraNoAuthority"), QStringLiteral("无法使用相机")},
        {QStringLiteral("setting.cameraAuthority"),
         QStringLiteral("请在“设置-隐私-相机”中允许知屿访问相机")},
    };
    return texts.value(key, key);
}

}  // namespace shell

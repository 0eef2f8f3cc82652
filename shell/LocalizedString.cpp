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
        // Voice recording and playback.
        {QStringLiteral("error.recordStoping"), QStringLiteral("正在录音，请稍后再试")},
        {QStringLiteral("error.notFound"), QStringLiteral("文件不存在")},
        {QStringLiteral("error.recordNotBegin"), QStringLiteral("录音尚未开始")},
        {QStringLiteral("error.recordTooShort"), QStringLiteral("录音时间太短")},
        {QStringLiteral("error.initRecorderFail"), QStringLiteral("无法录音")},
        {QStringLiteral("error.initPlayerFail"), QStringLiteral("无法播放")},
        {QStringLiteral("error.palyFail"), QStringLiteral("播放失败")},
        {QStringLiteral("error.recordConvertFail"), QStringLiteral("语音转换失败")},
        // The chat's rows and input bar.
        {QStringLiteral("send"), QStringLiteral("发送")},
        {QStringLiteral("hasRead"), QStringLiteral("已读")},
        {QStringLiteral("message.toolBar.inputPlaceHolder"), QStringLiteral("输入新消息")},
        {QStringLiteral("message.toolBar.record.touch"), QStringLiteral("按住 说话")},
        {QStringLiteral("message.toolBar.record.send"), QStringLiteral("松开 发送")},
        {QStringLiteral("message.toolBar.record.upCancel"), QStringLiteral("手指上滑，取消发送")},
        {QStringLiteral("message.toolBar.record.loosenCancel"),
         QStringLiteral("松开手指，取消发送")},
    };
    return texts.value(key, key);
}

}  // namespace shell

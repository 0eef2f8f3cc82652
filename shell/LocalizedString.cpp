/*
 * Maps text keys to fixed Simplified Chinese texts through one table built on the first request.
 * Lookup is exact and case-sensitive, so a key spelt or cased differently from the table's gets
 * the key itself back instead of a text.
 */
#include "shell/LocalizedString.h"

#include <QHash>

namespace shell {

// Some texts carry %1 and %2 placeholders, such as the chat room ones and call.duration; this
// function returns them unfilled, and filling them is the caller's step. Several keys share one
// text, such as the three call.speak keys, so a result alone cannot tell which key asked for it.
QString localizedString(const QString &key)
{
    // A function-local static const, so the language builds it once, with thread-safe
    // initialisation, and every later call only looks it up. Adding a text means adding a pair
    // here; a key listed twice keeps only one of its texts in the hash.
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
        {QStringLiteral("error.noMicrophone"), QStringLiteral("没有可用的麦克风，无法录音")},
        {QStringLiteral("error.recordFail"), QStringLiteral("录音失败")},
        // The chat's rows and input bar.
        {QStringLiteral("send"), QStringLiteral("发送")},
        {QStringLiteral("hasRead"), QStringLiteral("已读")},
        {QStringLiteral("message.toolBar.inputPlaceHolder"), QStringLiteral("输入新消息")},
        {QStringLiteral("message.toolBar.record.touch"), QStringLiteral("按住 说话")},
        {QStringLiteral("message.toolBar.record.send"), QStringLiteral("松开 发送")},
        {QStringLiteral("message.toolBar.record.upCancel"), QStringLiteral("手指上滑，取消发送")},
        {QStringLiteral("message.toolBar.record.loosenCancel"),
         QStringLiteral("松开手指，取消发送")},
        // The chat screen, its map and its chat rooms.
        {QStringLiteral("copy"), QStringLiteral("复制")},
        {QStringLiteral("delete"), QStringLiteral("删除")},
        {QStringLiteral("message.noMessage"), QStringLiteral("没有更多消息了")},
        {QStringLiteral("message.forbiddenWords"), QStringLiteral("您的消息包含敏感词，发送失败")},
        {QStringLiteral("message.startRecordFail"), QStringLiteral("录音开始失败")},
        {QStringLiteral("media.timeShort"), QStringLiteral("录音时间太短")},
        {QStringLiteral("message.noMicrophone"), QStringLiteral("没有可用的麦克风，无法录音")},
        {QStringLiteral("message.recordFailed"), QStringLiteral("录音失败，请重试")},
        {QStringLiteral("message.downloadingAudio"), QStringLiteral("正在下载语音，稍后点击")},
        {QStringLiteral("message.downloadingVideo"), QStringLiteral("正在下载视频...")},
        {QStringLiteral("message.videoFail"), QStringLiteral("视频下载失败")},
        {QStringLiteral("message.videoConvertFail"), QStringLiteral("该视频无法发送")},
        {QStringLiteral("message.downloadingImage"), QStringLiteral("正在下载图片...")},
        {QStringLiteral("message.imageFail"), QStringLiteral("图片下载失败")},
        {QStringLiteral("message.thumImageFail"), QStringLiteral("缩略图下载失败")},
        {QStringLiteral("chatroom.joining"), QStringLiteral("正在加入聊天室...")},
        {QStringLiteral("chatroom.joinFailed"), QStringLiteral("加入聊天室%1失败")},
        {QStringLiteral("chatroom.join"), QStringLiteral("%1加入了聊天室%2")},
        {QStringLiteral("chatroom.leave"), QStringLiteral("%1离开了聊天室%2")},
        {QStringLiteral("chatroom.remove"), QStringLiteral("您已被移出聊天室%1")},
        {QStringLiteral("location.messageType"), QStringLiteral("位置信息")},
        {QStringLiteral("location.ongoning"), QStringLiteral("正在定位...")},
        // The conversation list.
        {QStringLiteral("message.image1"), QStringLiteral("[图片]")},
        {QStringLiteral("message.video1"), QStringLiteral("[视频]")},
        {QStringLiteral("message.location1"), QStringLiteral("[位置]")},
        {QStringLiteral("message.voice1"), QStringLiteral("[语音]")},
        {QStringLiteral("message.beginReceiveOffine"), QStringLiteral("开始接收离线消息")},
        {QStringLiteral("message.endReceiveOffine"), QStringLiteral("离线消息接收完毕")},
        // The call screen.
        {QStringLiteral("call.waiting"), QStringLiteral("邀请你进行通话...")},
        {QStringLiteral("call.connecting"), QStringLiteral("正在等待对方接听...")},
        {QStringLiteral("call.connectFailed"), QStringLiteral("连接失败")},
        {QStringLiteral("call.failed"), QStringLiteral("通话失败")},
        {QStringLiteral("call.suspended"), QStringLiteral("通话已结束")},
        {QStringLiteral("call.over"), QStringLiteral("通话结束")},
        {QStringLiteral("call.in"), QStringLiteral("对方正在通话中")},
        {QStringLiteral("call.rejected"), QStringLiteral("对方已拒绝")},
        {QStringLiteral("call.cancel"), QStringLiteral("已取消")},
        {QStringLiteral("call.noAnswer"), QStringLiteral("对方无应答")},
        // The records of a student's call, as the teacher sees it.
        {QStringLiteral("call.refused"), QStringLiteral("已拒绝")},
        {QStringLiteral("call.missed"), QStringLiteral("未接来电")},
        {QStringLiteral("call.missedCancelled"), QStringLiteral("未接来电（对方已取消）")},
        // A call that connected, whoever made it: "通话时长 01:15".
        {QStringLiteral("call.duration"), QStringLiteral("通话时长 %1")},
        // How the call is carried is no concern of the teacher's: every connected call reads
        // the same.
        {QStringLiteral("call.speak.relay"), QStringLiteral("通话中")},
        {QStringLiteral("call.speak.direct"), QStringLiteral("通话中")},
        {QStringLiteral("call.speak"), QStringLiteral("通话中")},
        {QStringLiteral("call.silence"), QStringLiteral("静音")},
        {QStringLiteral("call.speaker"), QStringLiteral("免提")},
        {QStringLiteral("call.reject"), QStringLiteral("拒绝")},
        {QStringLiteral("call.answer"), QStringLiteral("接听")},
        {QStringLiteral("call.hangup"), QStringLiteral("挂断")},
        {QStringLiteral("call.videoSize"), QStringLiteral("分辨率：")},
        {QStringLiteral("call.videoTimedelay"), QStringLiteral("延迟：")},
        {QStringLiteral("call.videoFramerate"), QStringLiteral("帧率：")},
        {QStringLiteral("call.videoLostcnt"), QStringLiteral("丢包：")},
        {QStringLiteral("call.videoLocalBitrate"), QStringLiteral("本地码率：")},
        {QStringLiteral("call.videoRemoteBitrate"), QStringLiteral("对方码率：")},
    };
    // The key itself is the default, so an unknown key such as "oK" returns "oK", and a missing
    // entry shows up on screen as its key rather than as blank text.
    return texts.value(key, key);
}

}  // namespace shell

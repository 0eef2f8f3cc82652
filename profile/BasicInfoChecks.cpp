/*
 * Finds the first missing or invalid basic-information value, checking in a fixed order so the
 * message always names the earliest value at fault.
 */
#include "profile/BasicInfoChecks.h"

#include "foundation/core/TextChecks.h"

namespace profile {

std::optional<QString> missingBasicInfo(const BasicInfoValues &v, bool certified, bool checkPhone)
{
    if (v.nickName.isEmpty())
        return QStringLiteral("昵称不能为空");
    if (!certified && v.gender.isEmpty())
        return QStringLiteral("请选择性别");
    if (!certified && v.cName.isEmpty())
        return QStringLiteral("姓名不能为空");
    if (!certified && v.techRangeId.isEmpty())
        return QStringLiteral("请填写教龄");
    if (v.famousTag.isEmpty())
        return QStringLiteral("请选择名师标签");
    if (!certified && v.grade.isEmpty())
        return QStringLiteral("请选择年级");
    if (v.address.isEmpty())
        return QStringLiteral("请输入地址");
    // An empty phone passes; only a filled-in one must be a mobile number.
    if (checkPhone && !v.phone.isEmpty() && !foundation::text::isMobilephone(v.phone))
        return QStringLiteral("请输入正确的手机号码");
    return std::nullopt;
}

}  // namespace profile

#!/usr/bin/env python3
"""Writes the property lists shipped with the client into resources/bundle/ (XML plists).

    python3 resources/data/make_plists.py

The tables below are the client's own code tables; the output is committed.
"""

import os
import plistlib

BUNDLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle")

# Subject code -> display name and picture, in display order.
SUBJECTS = [
    ("YW", "语文"), ("SX", "数学"), ("YY", "英语"), ("WL", "物理"), ("HX", "化学"),
    ("SW", "生物"), ("LS", "历史"), ("DL", "地理"), ("ZZ", "政治"), ("KX", "科学"),
]

# Grade-group code -> group text.
GRADE_GROUPS = {
    "100105": "小学1~5年级",
    "100606": "小学6年级",
    "200102": "初中1~2年级",
    "200303": "初中3年级",
    "300102": "高中1~2年级",
    "300303": "高中3年级",
}

STUDY_TYPES = {"1": "学生上门", "2": "教学点", "3": "老师上门"}

WEEKDAYS = {"1": "周一", "2": "周二", "3": "周三", "4": "周四", "5": "周五", "6": "周六",
            "7": "周日"}

# The no-disturb editor's start times: half hours in three blocks (morning, afternoon,
# evening). A period ends within its own block, at the latest half an hour after the block's
# last start.
BLOCKS = [(8 * 60, 11 * 60 + 30), (14 * 60, 17 * 60 + 30), (19 * 60, 22 * 60 + 30)]

# App-function id (the "appid" of the me page's function list) -> screen class, or
# "tailFriend" for the share action.
APP_FUNCTIONS = {
    "1001": "KWMyWalletViewController",
    "1002": "MyStudentsViewController",
    "1003": "KWMyCouponViewController",
    "1004": "NewMyEvaluationViewController",
    "1005": "tailFriend",
    "1006": "KWRenzhengJiaoshiViewController",
    "1007": "PersonalCenterViewController",
    "1008": "KWArticleListViewController",
    "1009": "SetUpTheViewController",
}


def hhmm(minutes):
    return "%02d:%02d" % (minutes // 60, minutes % 60)


def set_time():
    table = []
    for first, last in BLOCKS:
        for start in range(first, last + 1, 30):
            table.append([hhmm(end) for end in range(start + 30, last + 31, 30)])
    return table


def write(name, value):
    with open(os.path.join(BUNDLE, name), "wb") as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_XML, sort_keys=True)


def main():
    os.makedirs(BUNDLE, exist_ok=True)
    write("SubjectName.plist",
          {code: {"kmName": name, "kmPic": "subject_%s.png" % code.lower()}
           for code, name in SUBJECTS})
    write("gradeName.plist", GRADE_GROUPS)
    write("studyType.plist", STUDY_TYPES)
    write("NameWeek.plist", WEEKDAYS)
    write("SetTime.plist", set_time())
    write("APPID.plist", APP_FUNCTIONS)


if __name__ == "__main__":
    main()

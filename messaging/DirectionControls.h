#pragma once

// Text another party wrote, as the chat shows it. The explicit direction controls of Unicode
// (the embeddings and overrides U+202A–U+202E, the isolates U+2066–U+2069) would reorder
// everything after them on the line: after a right-to-left override, "photo_gpj.exe" reads
// "photo_exe.jpg", and a link reads other than where it leads. Each is shown as a word joiner
// instead, which has no direction and no width, so every character keeps its natural order and
// its index (links, menu items and taps find the same characters). Letters of right-to-left
// scripts still read right to left; the marks U+200E and U+200F, which only lean the
// neutral characters next to them, stay.

#include <QString>

namespace messaging {

bool isDirectionControl(QChar c);
QString withoutDirectionControls(QString text);

}  // namespace messaging

#pragma once

#include "platform/core/Device.h"

// Widths that depend on the main screen's width: 320, 375 or anything wider.
namespace orders::sideWidths {

inline int screenWidth() { return platform::Device::screenSizePoints().width(); }

inline int returnSideWidth(int width = screenWidth())
{
    return width == 320 ? 12 : width == 375 ? 15 : 20;
}
inline int returnTableViewRightArrowWidth(int width = screenWidth())
{
    return width == 320 || width == 375 ? 33 : 38;
}
inline int returnChatLabelSideWidth(int width = screenWidth())
{
    return width == 320 ? 200 : width == 375 ? 250 : 290;
}

}  // namespace orders::sideWidths

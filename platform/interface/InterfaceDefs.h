// SPDX-License-Identifier: MIT
// Constants of the interface family: resizing modes, view and window flags,
// window looks and feels, alignments, menu layouts, borders and alerts.
//
// A resizing mode is four nibbles. From the most significant down they say
// which edge of the parent each of the view's top, left, bottom and right
// edges follows: 1 the parent's top, 2 its left, 3 its bottom, 4 its right,
// 5 its centre; 0 follows nothing (the edge stays where it is, as if it
// followed the parent's top or left).
#pragma once

#include "platform/support/SupportDefs.h"

namespace interface_detail {
constexpr uint32 Mode(uint32 top, uint32 left, uint32 bottom, uint32 right) {
  return (top << 12) | (left << 8) | (bottom << 4) | right;
}
}  // namespace interface_detail

// Resizing modes. Vertical and horizontal modes combine with |.
enum : uint32 {
  B_FOLLOW_NONE = 0,
  B_FOLLOW_TOP = interface_detail::Mode(1, 0, 1, 0),
  B_FOLLOW_BOTTOM = interface_detail::Mode(3, 0, 3, 0),
  B_FOLLOW_TOP_BOTTOM = interface_detail::Mode(1, 0, 3, 0),
  B_FOLLOW_V_CENTER = interface_detail::Mode(5, 0, 5, 0),
  B_FOLLOW_LEFT = interface_detail::Mode(0, 2, 0, 2),
  B_FOLLOW_RIGHT = interface_detail::Mode(0, 4, 0, 4),
  B_FOLLOW_LEFT_RIGHT = interface_detail::Mode(0, 2, 0, 4),
  B_FOLLOW_H_CENTER = interface_detail::Mode(0, 5, 0, 5),
  B_FOLLOW_ALL_SIDES = B_FOLLOW_TOP_BOTTOM | B_FOLLOW_LEFT_RIGHT,
  B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES,
};

// View flags. They sit above the 16 bits of a resizing mode, so the two
// never collide when a caller passes one for the other.
enum : uint32 {
  B_FULL_UPDATE_ON_RESIZE = 1u << 31,
  B_WILL_DRAW = 1u << 29,
  B_FRAME_EVENTS = 1u << 26,
  B_NAVIGABLE = 1u << 25,
  B_NAVIGABLE_JUMP = 1u << 24,
};

// Window flags.
enum : uint32 {
  B_NOT_MOVABLE = 1u << 0,
  B_NOT_RESIZABLE = 1u << 1,
  B_NOT_H_RESIZABLE = 1u << 2,
  B_NOT_V_RESIZABLE = 1u << 3,
  B_NOT_CLOSABLE = 1u << 5,
  B_NOT_ZOOMABLE = 1u << 6,
  B_NOT_MINIMIZABLE = 1u << 14,
};

// Workspaces: Linux desktops place windows themselves; these are accepted
// and otherwise ignored.
enum : uint32 {
  B_CURRENT_WORKSPACE = 0,
  B_ALL_WORKSPACES = 0xffffffff,
};

enum window_look {
  B_TITLED_WINDOW_LOOK = 1,
  B_DOCUMENT_WINDOW_LOOK = 11,
  B_MODAL_WINDOW_LOOK = 3,
  B_FLOATING_WINDOW_LOOK = 7,
  B_BORDERED_WINDOW_LOOK = 20,
  B_NO_BORDER_WINDOW_LOOK = 19,
};

enum window_feel {
  B_NORMAL_WINDOW_FEEL = 0,
  B_MODAL_APP_WINDOW_FEEL = 1,
  B_MODAL_ALL_WINDOW_FEEL = 3,
  B_FLOATING_APP_WINDOW_FEEL = 5,
  B_FLOATING_ALL_WINDOW_FEEL = 7,
};

enum alignment {
  B_ALIGN_LEFT,
  B_ALIGN_RIGHT,
  B_ALIGN_CENTER,
};

enum menu_layout {
  B_ITEMS_IN_ROW = 0,
  B_ITEMS_IN_COLUMN,
  B_ITEMS_IN_MATRIX,
};

enum border_style {
  B_PLAIN_BORDER,
  B_FANCY_BORDER,
  B_NO_BORDER,
};

enum alert_type {
  B_EMPTY_ALERT = 0,
  B_INFO_ALERT,
  B_IDEA_ALERT,
  B_WARNING_ALERT,
  B_STOP_ALERT,
};

enum button_width {
  B_WIDTH_AS_USUAL,
  B_WIDTH_FIXED,
  B_WIDTH_FROM_WIDEST,
  B_WIDTH_FROM_LABEL,
};

// Keys that are no printable character, for shortcuts.
enum : uint32 {
  B_TAB = 0x09,
  B_RETURN = 0x0a,
  B_ESCAPE = 0x1b,
  B_DELETE = 0x7f,
};

// Modifier keys of a menu shortcut. B_COMMAND_KEY is Ctrl on Linux.
enum : uint32 {
  B_SHIFT_KEY = 1u << 0,
  B_COMMAND_KEY = 1u << 1,
  B_CONTROL_KEY = 1u << 2,
  B_OPTION_KEY = 1u << 6,
};

// Control values.
enum : int32 {
  B_CONTROL_OFF = 0,
  B_CONTROL_ON = 1,
};

// The room a scroll view gives its scroll bars, in pixels beyond the
// target's frame.
constexpr float B_V_SCROLL_BAR_WIDTH = 14.0f;
constexpr float B_H_SCROLL_BAR_HEIGHT = 14.0f;

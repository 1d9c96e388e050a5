#include "Platform/KeyMonitor/XKeyTranslator.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>

// The server's own keymap gives Alt, NumLock, Super and AltGr the usual modifiers.
TEST(ModifierMapX11Test, ReadsTheServersAssignment) {
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(connection.get()), 0);
    const XKeyTranslator::ModifierMasks masks = XKeyTranslator::queryMasks(connection.get());
    EXPECT_EQ(masks.alt, XCB_MOD_MASK_1);
    EXPECT_EQ(masks.numLock, XCB_MOD_MASK_2);
    EXPECT_EQ(masks.super, XCB_MOD_MASK_4);
    EXPECT_EQ(masks.altGr, XCB_MOD_MASK_5);
}

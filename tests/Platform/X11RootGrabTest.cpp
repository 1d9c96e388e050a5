/*
 * Connects to the default X display, steps to its default screen and checks that the screen is
 * 1920 by 1080 and that its root window can be read back as a single image of depth 24.
 */
#include <QByteArray>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Proves the test display and the xcb libraries: the root window is grabbed whole.
TEST(X11RootGrab, GrabsTheWholeRootWindow) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> guard(connection, &xcb_disconnect);

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // X screens can only be reached by stepping the iterator from the first one.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->width_in_pixels, 1920);
    EXPECT_EQ(screen->height_in_pixels, 1080);

    xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, ~0u);
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, &error), &std::free);
    // The error stays null on success, and free accepts null, so this covers both outcomes.
    std::free(error);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->depth, 24);
    // Depth 24 still takes four bytes per pixel: 1920 * 1080 * 4 = 8294400.
    EXPECT_EQ(xcb_get_image_data_length(reply.get()),
              screen->width_in_pixels * screen->height_in_pixels * 4);
}

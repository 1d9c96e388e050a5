/*
 * Captures an X screen over one xcb connection: lists monitors and top-level windows, and grabs
 * root pixels either through shared memory or as plain replies. Grabs through shared memory borrow
 * a segment from a pool, and the returned image gives it back when it ends, or unmaps it if the
 * backend has gone by then. When a segment cannot be set up, the grab falls back to the plain
 * path. Streams do not share this connection; makeStream() opens another to the same display.
 */
#include "Platform/ScreenCapture/X11CaptureBackend.h"

#include "Platform/AudioCapture/PulseAudioCapture.h"
#include "Platform/ScreenCapture/ScreenCaptureError.h"
#include "Platform/ScreenCapture/X11CaptureStream.h"
#include "Platform/ScreenCapture/X11Cursor.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// xcb hands out replies allocated with malloc, so they must go through free and not delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

// Asks for existing atoms only (the 1), so a name that no client has registered yields
// XCB_ATOM_NONE rather than creating it.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto r = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A text property, or empty.
QString textProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type) {
    if (property == XCB_ATOM_NONE)
        return {};
    // The length counts 32-bit units, so up to 16384 bytes of text are read.
    auto r = reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    // A property that is absent or of another type does not come back in format 8 with text, and
    // ends as an empty string.
    if (!r || r->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(r.get()));
    const int length = xcb_get_property_value_length(r.get());
    // The X STRING type is Latin-1; the other type asked for in this file is UTF8_STRING.
    return type == XCB_ATOM_STRING ? QString::fromLatin1(data, length)
                                   : QString::fromUtf8(data, length);
}

// A null address means that no segment is held. The struct is a plain handle: copying it neither
// attaches nor detaches anything.
struct Segment {
    void* address = nullptr;
    size_t size = 0;
    uint32_t serverID = 0;
};

} // namespace

// Shared-memory segments stay attached to the server and are reused once the image that
// borrowed one is gone, so a grab touches no fresh pages on either side.
struct X11CaptureBackend::SegmentPool {
    // Guards the free list, since an image may end on another thread than the one that grabs.
    std::mutex mutex;
    std::vector<Segment> free;

    // Covers only segments at rest. Those still under an image are unmapped by returnSegment()
    // once the pool is gone.
    ~SegmentPool() {
        for (const Segment& segment : free)
            shmdt(segment.address);
    }
};

namespace {

// Refers to the pool weakly, so an image that outlives the backend does not keep the pool alive.
struct Loan {
    std::weak_ptr<X11CaptureBackend::SegmentPool> pool;
    Segment segment;
};

// Serves as the cleanup function of grabbed images and is also called directly when a grab fails.
// It takes ownership of the Loan.
void returnSegment(void* info) {
    std::unique_ptr<Loan> loan(static_cast<Loan*>(info));
    if (auto pool = loan->pool.lock()) {
        const std::lock_guard lock(pool->mutex);
        pool->free.push_back(loan->segment);
        return;
    }
    // The backend is gone, so there is no list to return to and this process just drops its
    // mapping.
    shmdt(loan->segment.address);
}

} // namespace

// Returns null when the server cannot be reached or has no such screen. An empty name lets xcb
// take the display from the environment.
std::unique_ptr<X11CaptureBackend> X11CaptureBackend::open(const QString& display) {
    int screenNumber = 0;
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection =
        xcb_connect(display.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // xcb returns a connection object even when connecting failed, and that object still has to be
    // disconnected.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    // Steps to the screen named in the display string: for ":0.1" screenNumber is 1 and the
    // iterator moves once.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.data) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // From here the backend owns the connection and disconnects it; the failure paths above had to
    // do so themselves.
    return std::unique_ptr<X11CaptureBackend>(new X11CaptureBackend(connection, it.data, display));
}

X11CaptureBackend::X11CaptureBackend(xcb_connection_t* connection, xcb_screen_t* screen,
                                     QString displayName)
    : m_connection(connection)
    , m_screen(screen)
    , m_displayName(std::move(displayName))
    , m_segments(std::make_shared<SegmentPool>()) {
    // Any reply at all means that the extension is present; the version in it is not looked at.
    if (auto shm = reply(xcb_shm_query_version_reply(m_connection,
                                                     xcb_shm_query_version(m_connection), nullptr)))
        m_sharedMemoryAvailable = true;
    m_sharedMemory = m_sharedMemoryAvailable;
    // XFixes expects a client to state its version before it uses other requests, so this also
    // prepares the connection for reading the cursor.
    if (auto fixes = reply(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr)))
        m_xfixes = true;
}

X11CaptureBackend::~X11CaptureBackend() {
    // Dropped before the connection closes, which makes the weak references in outstanding images
    // expire. Their memory stays mapped until they end.
    m_segments.reset();
    xcb_disconnect(m_connection);
}

void X11CaptureBackend::setSharedMemoryEnabled(bool enabled) {
    // Enabling has no effect on a server without the extension, so grabShared() is not reached
    // there.
    m_sharedMemory = enabled && m_sharedMemoryAvailable;
}

uint32_t X11CaptureBackend::rootWindow() const {
    return m_screen->root;
}

std::unique_ptr<CaptureStream>
X11CaptureBackend::makeStream(const ContentFilter& filter,
                              const StreamConfiguration& configuration) {
    // The stream grabs on a thread of its own, so it gets a connection of its own.
    auto own = open(m_displayName);
    if (!own)
        throw ScreenCaptureError(QStringLiteral("The X server no longer answers"));
    // Stays null when the configuration asks for no audio. A factory that has been set takes
    // precedence over PulseAudio.
    std::unique_ptr<AudioCapture> audio;
    if (configuration.capturesAudio)
        audio =
            m_audioCaptureFactory ? m_audioCaptureFactory() : std::make_unique<PulseAudioCapture>();
    return std::make_unique<X11CaptureStream>(std::move(own), filter, configuration,
                                              std::move(audio));
}

QRect X11CaptureBackend::rootRect() {
    return QRect(0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels);
}

QList<ShareableDisplay> X11CaptureBackend::displays() {
    QList<ShareableDisplay> result;
    // The last argument limits the answer to active monitors.
    auto monitors = reply(xcb_randr_get_monitors_reply(
        m_connection, xcb_randr_get_monitors(m_connection, m_screen->root, 1), nullptr));
    if (monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* info = it.data;
            const QRect frame(info->x, info->y, info->width, info->height);
            // A monitor may combine several outputs, and the first one gives the id. One without
            // outputs is identified by its name atom instead.
            const uint32_t id = xcb_randr_monitor_info_outputs_length(info) > 0
                                    ? xcb_randr_monitor_info_outputs(info)[0]
                                    : info->name;
            // Points and pixels are the same here, so captureImage() works with a scale of 1 on
            // these displays.
            result.append({id, frame, frame.size(), bool(info->primary)});
        }
    }
    if (result.isEmpty()) {
        // No RandR monitors: the root is the one display.
        result.append({m_screen->root, rootRect(), rootRect().size(), true});
    }
    // Guarantees a primary display for callers. The list cannot be empty at this point, as the
    // root was added above if need be.
    if (std::none_of(result.begin(), result.end(), [](const auto& d) { return d.isPrimary; }))
        result.first().isPrimary = true;
    return result;
}

QList<uint32_t> X11CaptureBackend::stackedClients() {
    // Bottom to top, as both the window manager's list and the root's children are ordered.
    QList<uint32_t> windows;
    const xcb_atom_t stacking = internAtom(m_connection, "_NET_CLIENT_LIST_STACKING");
    if (stacking != XCB_ATOM_NONE) {
        auto r = reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_screen->root, stacking, XCB_ATOM_WINDOW, 0, 65536),
            nullptr));
        if (r && r->format == 32) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
            // The length is in bytes and window ids take 4 each, so 12 bytes mean 3 windows.
            const int count = xcb_get_property_value_length(r.get()) / 4;
            windows = QList<uint32_t>(ids, ids + count);
        }
    }
    // Reached without a window manager that keeps the list, and also when that list is empty. The
    // root's direct children then stand in for the clients.
    if (windows.isEmpty()) {
        auto tree = reply(xcb_query_tree_reply(
            m_connection, xcb_query_tree(m_connection, m_screen->root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows =
                QList<uint32_t>(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    return windows;
}

QList<ShareableWindow> X11CaptureBackend::windows() {
    const xcb_atom_t netWmName = internAtom(m_connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(m_connection, "UTF8_STRING");
    QList<ShareableWindow> result;
    const QList<uint32_t> stacked = stackedClients();
    // Walked backwards, because the stacking order runs from bottom to top and callers expect the
    // front-most window first.
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it) {
        const xcb_window_t window = *it;
        auto attributes = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        auto geometry = reply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        // Geometry gives a position relative to the parent, which may be a window manager's frame.
        // Translating the window's own 0,0 gives its place on the root.
        auto position = reply(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_screen->root, 0, 0),
            nullptr));
        // A window can close between the listing and these queries, which leaves a reply null; it
        // is then skipped. Input-only windows have no pixels to capture.
        if (!attributes || !geometry || !position ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        ShareableWindow entry;
        entry.windowID = window;
        entry.title = textProperty(m_connection, window, netWmName, utf8);
        // Older clients set only the Latin-1 name.
        if (entry.title.isEmpty())
            entry.title = textProperty(m_connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        entry.frame = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
        // Viewable requires that the window and all its ancestors are mapped. Unmapped windows
        // stay in the list with false.
        entry.isOnScreen = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        result.append(entry);
    }
    return result;
}

QImage X11CaptureBackend::grab(const QRect& rect, bool showsCursor) {
    // Both grab paths copy or wrap 4 bytes per pixel as RGB32, which does not suit other depths
    // such as 16.
    if (m_screen->root_depth != 24 && m_screen->root_depth != 32)
        throw ScreenCaptureError(
            QStringLiteral("Unsupported screen depth %1").arg(m_screen->root_depth));
    QImage image = m_sharedMemory ? grabShared(rect) : grabPlain(rect);
    // The cursor is not part of the root's pixels, so it is painted on afterwards. The top-left
    // corner relates its global position to the image.
    if (showsCursor && m_xfixes)
        X11Cursor::composite(m_connection, image, rect.topLeft());
    return image;
}

QImage X11CaptureBackend::grabShared(const QRect& rect) {
    // Four bytes per pixel without row padding: 1920x1080 needs 8294400 bytes.
    const size_t size = size_t(rect.width()) * size_t(rect.height()) * 4;
    Segment segment;
    {
        // Held only while a segment is taken from the list, not during the grab, so images can be
        // returned meanwhile.
        const std::lock_guard lock(m_segments->mutex);
        auto& free = m_segments->free;
        const auto it = std::find_if(free.begin(), free.end(),
                                     [&](const Segment& s) { return s.size >= size; });
        if (it != free.end()) {
            // Off the list, the segment belongs to this grab alone until returnSegment() puts it
            // back.
            segment = *it;
            free.erase(it);
        }
    }
    if (!segment.address) {
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0)
            return grabPlain(rect);
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return grabPlain(rect);
        }
        segment = {address, size, xcb_generate_id(m_connection)};
        // Waits for the server to answer, so it has attached, or refused to, before the id is
        // marked for removal.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_shm_attach_checked(m_connection, segment.serverID, uint32_t(id), 0));
        // Gone by itself once both sides detach.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            shmdt(address);
            return grabPlain(rect);
        }
    }
    xcb_generic_error_t* error = nullptr;
    auto r = reply(xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, m_screen->root, int16_t(rect.x()), int16_t(rect.y()),
                          uint16_t(rect.width()), uint16_t(rect.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment.serverID, 0),
        &error));
    // The segment itself is still usable after a refused grab, so it goes back to the pool before
    // the error is thrown.
    if (!r) {
        std::free(error);
        returnSegment(new Loan{m_segments, segment});
        throw ScreenCaptureError(QStringLiteral("The X server refused the shared-memory grab"));
    }
    // The image borrows the memory without copying. A reused segment may be larger than the grab;
    // the rest is left unused.
    return QImage(static_cast<uchar*>(segment.address), rect.width(), rect.height(),
                  rect.width() * 4, QImage::Format_RGB32, &returnSegment,
                  new Loan{m_segments, segment});
}

QImage X11CaptureBackend::grabPlain(const QRect& rect) {
    QImage image(rect.size(), QImage::Format_RGB32);
    // Rows in bands, so no reply exceeds what the server may send at once.
    const int rowsPerRequest = std::max(1, (4 << 20) / std::max(1, rect.width() * 4));
    for (int y = 0; y < rect.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, rect.height() - y);
        xcb_generic_error_t* error = nullptr;
        auto r = reply(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root,
                          int16_t(rect.x()), int16_t(rect.y() + y), uint16_t(rect.width()),
                          uint16_t(rows), ~0u),
            &error));
        // A reply shorter than the band counts as a failure too, since the copy below would read
        // past its end.
        if (!r || xcb_get_image_data_length(r.get()) < rect.width() * rows * 4) {
            std::free(error);
            throw ScreenCaptureError(QStringLiteral("The X server refused the screen grab"));
        }
        const uint8_t* data = xcb_get_image_data(r.get());
        for (int row = 0; row < rows; ++row)
            memcpy(image.scanLine(y + row), data + size_t(row) * size_t(rect.width()) * 4,
                   size_t(rect.width()) * 4);
    }
    return image;
}

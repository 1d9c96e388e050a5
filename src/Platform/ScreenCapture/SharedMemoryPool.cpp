/*
 * Lends out System V shared memory that both this process and the X server have attached. A caller
 * acquires a segment, has the server write into it, and then either wraps it in an image or
 * releases it. Wrapping ties the segment to the image's life through a heap-allocated ticket.
 */
#include "Platform/ScreenCapture/SharedMemoryPool.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>

// Owning the pool here keeps it alive until the last wrapped image is gone. The bare pointer stays
// valid because busy segments are not dropped and the vector holds them by unique_ptr.
struct SharedMemoryPool::Ticket {
    std::shared_ptr<SharedMemoryPool> pool;
    Segment* segment;
};

SharedMemoryPool::SharedMemoryPool(xcb_connection_t* connection, int limit)
    : m_connection(connection)
    , m_limit(limit) {}

SharedMemoryPool::~SharedMemoryPool() {
    // The X server lets go of its attachments when the connection closes.
    for (const auto& segment : m_segments)
        shmdt(segment->address);
}

SharedMemoryPool::Segment* SharedMemoryPool::acquire(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    // Takes the first segment that fits, not the tightest.
    for (const auto& segment : m_segments) {
        if (!segment->busy && segment->size >= bytes) {
            segment->busy = true;
            return segment.get();
        }
    }
    if (int(m_segments.size()) >= m_limit) {
        // Drop a free segment that is too small, to make room for one of the new size.
        auto small = std::find_if(m_segments.begin(), m_segments.end(),
                                  [](const auto& s) { return !s->busy; });
        if (small == m_segments.end())
            return nullptr;
        xcb_shm_detach(m_connection, (*small)->xcbSegment);
        shmdt((*small)->address);
        m_segments.erase(small);
    }
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    auto segment = std::make_unique<Segment>();
    segment->id = id;
    segment->address = address;
    segment->size = bytes;
    segment->busy = true;
    segment->xcbSegment = xcb_generate_id(m_connection);
    xcb_void_cookie_t cookie =
        xcb_shm_attach_checked(m_connection, segment->xcbSegment, uint32_t(id), 0);
    // Waits for the server's answer, so its attachment is settled before the id is marked for
    // removal below.
    xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
    // Marked for removal now: it goes once both this process and the server let go.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return nullptr;
    }
    m_segments.push_back(std::move(segment));
    return m_segments.back().get();
}

// The pool must be owned by a shared_ptr, and the segment must hold width * height * 4 bytes.
QImage SharedMemoryPool::wrap(Segment* segment, QSize size) {
    auto* ticket = new Ticket{shared_from_this(), segment};
    return QImage(static_cast<uchar*>(segment->address), size.width(), size.height(),
                  size.width() * 4, QImage::Format_RGB32, &SharedMemoryPool::releaseTicket, ticket);
}

void SharedMemoryPool::release(Segment* segment) {
    std::lock_guard lock(m_mutex);
    segment->busy = false;
}

void SharedMemoryPool::releaseTicket(void* raw) {
    auto* ticket = static_cast<Ticket*>(raw);
    // The ticket may hold the last reference to the pool, so it is deleted only after the segment
    // has been released.
    ticket->pool->release(ticket->segment);
    delete ticket;
}

#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct xcb_connection_t;

// Shared-memory segments attached to one X connection and reused from frame to frame, so a
// stream does not map and fault in a new buffer for every grab. A segment stays busy while a
// QImage made over it lives, on whichever thread that image ends.
class SharedMemoryPool : public std::enable_shared_from_this<SharedMemoryPool> {
public:
    struct Segment {
        int id = -1;
        void* address = nullptr;
        uint32_t xcbSegment = 0;
        std::size_t size = 0;
        bool busy = false;
    };

    SharedMemoryPool(xcb_connection_t* connection, int limit);
    SharedMemoryPool(const SharedMemoryPool&) = delete;
    SharedMemoryPool& operator=(const SharedMemoryPool&) = delete;
    ~SharedMemoryPool();

    // A free segment of at least `bytes`, marked busy, or null when every segment is busy
    // and the pool is full or the system refuses a new one. Call on the connection's thread.
    Segment* acquire(std::size_t bytes);
    // An image over `segment`'s memory that frees the segment when the image goes.
    QImage wrap(Segment* segment, QSize size);
    // Frees a segment that was acquired but not wrapped.
    void release(Segment* segment);

private:
    struct Ticket;
    static void releaseTicket(void* ticket);

    xcb_connection_t* m_connection;
    int m_limit;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Segment>> m_segments;
};

#include "platform/core/pool.h"

#include <atomic>
#include <new>
#include <vector>

// Under the address sanitizer every block comes from the general heap, so that
// a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define HH_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HH_POOL_OFF 1
#endif
#endif

namespace hh::pool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // larger blocks are rare: the general heap
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    FreeBlock* free[kClasses] = {};
    std::vector<void*> chunks;
    std::size_t reserved = 0;

    void lock() {
        while (busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() { busy.clear(std::memory_order_release); }

    // Carves a new chunk into blocks of class `c`; the caller holds the lock.
    void refill(std::size_t c) {
        std::size_t size = (c + 1) * kGrain;
        auto* chunk = static_cast<char*>(::operator new(kChunk));
        chunks.push_back(chunk);
        reserved += kChunk;
        std::size_t n = kChunk / size;
        // In address order, so that a scene's objects made one after another lie together.
        for (std::size_t i = n; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * size);
            b->next = free[c];
            free[c] = b;
        }
    }
};

// Never destroyed: objects may go after static destructors have run.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

}  // namespace

void* allocate(std::size_t bytes) {
#ifdef HH_POOL_OFF
    return ::operator new(bytes);
#else
    if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    std::size_t c = (bytes - 1) / kGrain;
    Pools& p = pools();
    p.lock();
    struct Held {  // let go also when refill throws
        Pools& p;
        ~Held() { p.unlock(); }
    } held{p};
    if (!p.free[c]) p.refill(c);
    FreeBlock* b = p.free[c];
    p.free[c] = b->next;
    return b;
#endif
}

void release(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
#ifdef HH_POOL_OFF
    ::operator delete(ptr);
    (void)bytes;
#else
    if (bytes == 0 || bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    std::size_t c = (bytes - 1) / kGrain;
    Pools& p = pools();
    p.lock();
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.free[c];
    p.free[c] = b;
    p.unlock();
#endif
}

std::size_t reservedBytes() {
#ifdef HH_POOL_OFF
    return 0;
#else
    Pools& p = pools();
    p.lock();
    std::size_t n = p.reserved;
    p.unlock();
    return n;
#endif
}

}  // namespace hh::pool

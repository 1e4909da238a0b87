/*
 * Counts clean-up requests and carries them out: asset caches hear through an event, while the
 * heap is trimmed directly, on glibc only.
 */
#include "engine/Memory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
std::atomic<int> unloads{0};
std::atomic<int> collects{0};
}  // namespace

void Memory::UnloadUnusedAssets() {
    // Counted before the listeners run, so unloadCount already includes this call for them.
    ++unloads;
    unloadUnusedAssets.Invoke();
}

void Memory::Collect() {
    ++collects;
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
}

int Memory::unloadCount() {
    return unloads.load();
}

int Memory::collectCount() {
    return collects.load();
}

void Memory::ResetForTests() {
    lowMemory.Clear();
    unloadUnusedAssets.Clear();
    unloads = 0;
    collects = 0;
}

}  // namespace engine

// SwapCounter: a library preloaded into the game by scripts/measure-pacing.sh that counts the
// frames it shows (its buffer swaps) into a file that the script reads while the game runs.
#include <GL/glx.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<unsigned long long>* swaps = nullptr; // shared with the file named below

// The file holds one 8-byte count; the script reads it with od.
__attribute__((constructor)) void openCounter() {
    const char* path = std::getenv("KESTRION_SWAP_COUNT_FILE");
    if (path == nullptr)
        return;
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    const size_t size = sizeof(unsigned long long);
    if (ftruncate(fd, off_t(size)) == 0) {
        void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED)
            swaps = static_cast<std::atomic<unsigned long long>*>(map);
    }
    close(fd);
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (real != nullptr)
        real(display, drawable);
    if (swaps != nullptr)
        swaps->fetch_add(1, std::memory_order_relaxed);
}

/* Loaded into coinkeep by tools/measure_window.py: counts the frames that reach a window (presents of
 * a renderer that has a window, and updates of a window's own surface; the in-memory renderer's
 * presents are not shown anywhere) in a counter that the measuring tool reads from the file named by
 * COINKEEP_PRESENT_COUNTER. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Window SDL_Window;

static volatile uint64_t* counter;

static volatile uint64_t* mapCounter(void) {
    if (counter) {
        return counter;
    }
    const char* path = getenv("COINKEEP_PRESENT_COUNTER");
    if (!path) {
        return NULL;
    }
    int fd = open(path, O_RDWR);
    if (fd < 0) {
        return NULL;
    }
    void* mapped = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped != MAP_FAILED) {
        counter = (volatile uint64_t*)mapped;
    }
    return counter;
}

static void count(void) {
    volatile uint64_t* c = mapCounter();
    if (c) {
        __atomic_add_fetch(c, 1, __ATOMIC_RELAXED);
    }
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*update)(SDL_Window*);
    if (!update) {
        update = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    }
    const int result = update(window);
    count();
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const void* rects, int numrects) {
    static int (*update)(SDL_Window*, const void*, int);
    if (!update) {
        update = (int (*)(SDL_Window*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    }
    const int result = update(window, rects, numrects);
    count();
    return result;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*present)(SDL_Renderer*);
    static SDL_Window* (*windowOf)(SDL_Renderer*);
    if (!present) {
        present = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        windowOf = (SDL_Window * (*)(SDL_Renderer*)) dlsym(RTLD_NEXT, "SDL_RenderGetWindow");
    }
    present(renderer);
    if (windowOf && windowOf(renderer)) {
        count();
    }
}

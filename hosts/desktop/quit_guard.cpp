/*
 * Remembers when the last refused quit came; a granted one clears it, so the next asks again.
 */
#include "desktop/quit_guard.h"

namespace desktop {

bool QuitGuard::allowQuit(double now) {
    if (isAsking(now)) {
        _askedAt.reset();
        return true;
    }
    _askedAt = now;
    return false;
}

bool QuitGuard::isAsking(double now) const {
    return _askedAt && now >= *_askedAt && now - *_askedAt <= CONFIRM_SECONDS;
}

}  // namespace desktop

// Ownership of C handles: one template for GObjects, GLib strings and the rest.
#pragma once

#include <memory>

namespace tendora {

template <auto Release>
struct ReleaseWith {
    template <typename T>
    void operator()(T* p) const noexcept {
        if (p) Release(p);
    }
};

template <typename T, auto Release>
using Handle = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace tendora

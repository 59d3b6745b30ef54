// The display back end in use: none until start-up or a test installs one.
#include "platform/backend.h"

#include <algorithm>

namespace platform {
namespace {
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
}  // namespace

Backend* CurrentBackend() { return Slot().get(); }

int InterfaceScale() {
    const Backend* backend = Slot().get();
    return backend != nullptr ? std::max(const_cast<Backend*>(backend)->InterfaceScale(), 1) : 1;
}

void SetBackend(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }

}  // namespace platform

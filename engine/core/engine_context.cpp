#include "engine/core/engine_context.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace eng {

EngineContext::EngineContext(Engine& engine) : engine_(&engine), previous_(current_) {
    current_ = this;
}

EngineContext::~EngineContext() {
    ClearLocals();
    current_ = previous_;
}

EngineContext& EngineContext::Running() {
    if (!current_) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *current_;
}

uint32_t EngineContext::NextLocalIndex() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void EngineContext::ClearLocals() {
    // A local's destructor may reach another local (a manager's table): the others stay
    // until their turn.
    for (size_t i = locals_.size(); i-- > 0;) locals_[i].reset();
    locals_.clear();
}

}  // namespace eng

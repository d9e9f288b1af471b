// No threads in the browser: the frame pumps the work.
#include "engine/platform/os/background_worker.h"

namespace eng::os {

std::unique_ptr<BackgroundWorker> MakeBackgroundWorker() {
    return MakePumpedWorker();
}

}  // namespace eng::os

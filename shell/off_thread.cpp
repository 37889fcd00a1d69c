#include "shell/off_thread.h"

#include "shell/progress_wait.h"

OffThread::OffThread(std::function<void()> work) {
    Start(std::move(work));
}

OffThread::~OffThread() {
    Join();
}

void OffThread::Start(std::function<void()> work) {
    Join();
    ended_ = false;
    thread_ = std::thread([this, work = std::move(work)] {
        work();
        ended_ = true;
    });
}

void OffThread::Join() {
    if (thread_.joinable()) thread_.join();
}

bool OffThread::WaitThrough(ProgressWait& wait,
                            const std::function<std::optional<double>()>& share) const {
    return wait.Wait([this] { return ended_.load(); }, share);
}

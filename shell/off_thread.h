// Work run off the window's thread, so that the window keeps answering: one piece of work on a
// thread of its own, which says when it has ended and is joined when it is let go. The window
// either waits for it through a ProgressWait (a quiet moment, then a dialog with Cancel: opening
// a file, exporting a view) or hears from it through queued calls (the collection's indexing and
// questions).
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class ProgressWait;

class OffThread {
  public:
    OffThread() = default;
    // Starts work on a thread of its own.
    explicit OffThread(std::function<void()> work);
    // Waits for the work to end.
    ~OffThread();
    OffThread(const OffThread&) = delete;
    OffThread& operator=(const OffThread&) = delete;

    // Lets the work that runs end first (waiting for it), then starts work.
    void Start(std::function<void()> work);
    // Waits for the work to end; nothing happens when none runs.
    void Join();
    bool Ended() const { return ended_; }

    // Waits on the window's thread through wait until the work has ended, or the user cancelled
    // first (false); share moves the dialog's bar (0 to 1, nothing for a bar that only shows
    // activity).
    bool WaitThrough(ProgressWait& wait,
                     const std::function<std::optional<double>()>& share = nullptr) const;

  private:
    std::thread thread_;
    std::atomic<bool> ended_{true};
};

#pragma once
// The terminal player's main thread while a playback runs on its own thread: it sleeps until
// the playback posts work for it (the end of the playback) and runs that work here.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace cli {

class MainThreadQueue {
 public:
  // Any thread.
  void Post(std::function<void()> work);
  // The main thread: runs posted work in order until `done` holds, sleeping while none is there.
  void RunUntil(const std::function<bool()>& done);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace cli

#pragma once
// A Host for a playback on a thread of its own. On the GUI thread every call goes straight to the
// window's host. From another thread a question (a message box, an input box, the clipboard's
// text) is asked on the GUI thread while the caller waits for the answer; the pointer and the
// clipboard are set by queued calls; letting events run does nothing, since that thread has no
// window. Cancel() answers a waiting question and every later one with its default (No, Cancel,
// OK), so the window can stop and join the playback without a deadlock.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "common/Host.h"

class QObject;

namespace app {

class GuiThreadHost : public tz::Host {
 public:
  // `gui` is an object living on the GUI thread; the queued calls go to it.
  GuiThreadHost(tz::Host& inner, QObject* gui);
  ~GuiThreadHost() override;

  tz::Answer MsgBox(const std::string& text, tz::Buttons buttons = tz::Buttons::OK, tz::Icon icon = tz::Icon::None,
                    const std::string& title = {}, std::optional<tz::Answer> defaultButton = std::nullopt) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = {},
                                      const std::string& defaultText = {}) override;
  void DoEvents() override;
  void WaitEvents(int maxMs) override;
  void SetPointer(tz::Pointer pointer) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;

  void Cancel();
  // Takes questions again (after a Cancel, for tests that reuse the host).
  void Resume();

 private:
  bool OnGuiThread() const;
  // Runs `ask` on the GUI thread and waits for it; false when cancelled before it ran.
  bool AskOnGui(std::function<void()> ask);
  void Post(std::function<void()> work);

  tz::Host& inner_;
  QObject* gui_;
  // Shared with the queued calls, which may outlive a wait that was cancelled.
  struct Shared {
    std::mutex mutex;
    std::condition_variable answered;
    bool cancelled = false;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace app

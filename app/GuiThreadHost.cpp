#include "app/GuiThreadHost.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <thread>

namespace app {

GuiThreadHost::GuiThreadHost(tz::Host& inner, QObject* gui) : inner_(inner), gui_(gui) {}

GuiThreadHost::~GuiThreadHost() { Cancel(); }

bool GuiThreadHost::OnGuiThread() const { return QThread::currentThread() == gui_->thread(); }

void GuiThreadHost::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(gui_, std::move(work), Qt::QueuedConnection);
}

bool GuiThreadHost::AskOnGui(std::function<void()> ask) {
  auto shared = shared_;
  // The question's own state: a cancelled wait returns only while the question has not begun,
  // since a question being answered writes into the caller's answer.
  struct Question {
    bool started = false;
    bool done = false;
  };
  auto question = std::make_shared<Question>();
  {
    std::lock_guard lock(shared->mutex);
    if (shared->cancelled) return false;
  }
  Post([shared, question, ask = std::move(ask)] {
    {
      std::lock_guard lock(shared->mutex);
      if (shared->cancelled) return;
      question->started = true;
    }
    try {
      ask();
    } catch (...) {
      // The caller gets the default answer; it must not wait for ever.
    }
    std::lock_guard lock(shared->mutex);
    question->done = true;
    shared->answered.notify_all();
  });
  std::unique_lock lock(shared->mutex);
  shared->answered.wait(lock, [&] { return question->done || (shared->cancelled && !question->started); });
  return question->done;
}

void GuiThreadHost::Cancel() {
  std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
  shared_->answered.notify_all();
}

void GuiThreadHost::Resume() {
  std::lock_guard lock(shared_->mutex);
  shared_->cancelled = false;
}

namespace {

tz::Answer DefaultAnswer(tz::Buttons buttons) {
  switch (buttons) {
    case tz::Buttons::YesNo:
    case tz::Buttons::YesNoCancel: return tz::Answer::No;
    case tz::Buttons::OKCancel:
    case tz::Buttons::RetryCancel: return tz::Answer::Cancel;
    case tz::Buttons::AbortRetryIgnore: return tz::Answer::Abort;
    case tz::Buttons::OK: break;
  }
  return tz::Answer::OK;
}

}  // namespace

tz::Answer GuiThreadHost::MsgBox(const std::string& text, tz::Buttons buttons, tz::Icon icon, const std::string& title,
                                 std::optional<tz::Answer> defaultButton) {
  if (OnGuiThread()) return inner_.MsgBox(text, buttons, icon, title, defaultButton);
  tz::Answer answer = DefaultAnswer(buttons);
  tz::Answer given = answer;
  if (AskOnGui([&] { given = inner_.MsgBox(text, buttons, icon, title, defaultButton); })) answer = given;
  return answer;
}

std::optional<std::string> GuiThreadHost::InputBox(const std::string& prompt, const std::string& title,
                                                   const std::string& defaultText) {
  if (OnGuiThread()) return inner_.InputBox(prompt, title, defaultText);
  std::optional<std::string> given;
  if (!AskOnGui([&] { given = inner_.InputBox(prompt, title, defaultText); })) return std::nullopt;
  return given;
}

void GuiThreadHost::DoEvents() {
  if (OnGuiThread()) inner_.DoEvents();
}

void GuiThreadHost::WaitEvents(int maxMs) {
  if (OnGuiThread()) return inner_.WaitEvents(maxMs);
  if (maxMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(maxMs));
}

void GuiThreadHost::SetPointer(tz::Pointer pointer) {
  if (OnGuiThread()) return inner_.SetPointer(pointer);
  Post([this, pointer] { inner_.SetPointer(pointer); });
}

void GuiThreadHost::SetClipboardText(const std::string& text) {
  if (OnGuiThread()) return inner_.SetClipboardText(text);
  Post([this, text] { inner_.SetClipboardText(text); });
}

std::string GuiThreadHost::ClipboardText() {
  if (OnGuiThread()) return inner_.ClipboardText();
  std::string text;
  std::string given;
  if (AskOnGui([&] { given = inner_.ClipboardText(); })) text = given;
  return text;
}

}  // namespace app

#include "common/ScriptedHost.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "common/EventLoop.h"

namespace tz {

Answer ScriptedHost::MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                            std::optional<Answer> defaultButton) {
  shown.push_back({Shown::Kind::MsgBox, text, title, buttons, icon, {}, defaultButton});
  if (!answers.empty()) {
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  if (defaultAnswer) return *defaultAnswer;
  switch (buttons) {
    case Buttons::OK: return Answer::OK;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::No;
    default: return Answer::Cancel;
  }
}

std::optional<std::string> ScriptedHost::InputBox(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText) {
  shown.push_back({Shown::Kind::InputBox, prompt, title, Buttons::OKCancel, Icon::None, defaultText, {}});
  if (inputs.empty()) return std::nullopt;
  auto reply = inputs.front();
  inputs.pop_front();
  return reply;
}

void ScriptedHost::DoEvents() {
  ++eventCalls;
  if (onEvents) onEvents();
  // With an application (widget tests), the window's own events run as in the program.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void ScriptedHost::WaitEvents(int maxMs) {
  ++eventCalls;
  if (onEvents) onEvents();
  // Sleeps like the real host, so a steady clock waiting through it never spins.
  if (QCoreApplication::instance()) RunEventLoopFor(maxMs);
  else if (maxMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(maxMs));
}

std::vector<std::string> ScriptedHost::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& s : shown)
    if (s.kind == Shown::Kind::MsgBox) out.push_back(s.text);
  return out;
}

}  // namespace tz

#pragma once
// A Host for tests: answers from a script and records every text it was shown. Events and waits
// behave as in the program: Qt's events run when an application exists, and WaitEvents sleeps.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/Host.h"

namespace tz {

class ScriptedHost : public Host {
 public:
  struct Shown {
    enum class Kind { MsgBox, InputBox } kind;
    std::string text;   // as the user reads it: the Qt host shows every text as written, "&" and all
    std::string title;  // as passed (empty means the program's title)
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    std::string defaultText;              // an input box's default answer
    std::optional<Answer> defaultButton;  // a message box's default button, when it names one
  };

  // Answers given to message boxes in order; when the script runs out, `defaultAnswer` is used
  // (No for Yes/No questions unless changed, OK for OK boxes, Cancel otherwise).
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> inputs;  // input box replies; empty script cancels
  std::optional<Answer> defaultAnswer;
  std::function<void()> onEvents;  // runs at every DoEvents / WaitEvents

  std::vector<Shown> shown;
  std::vector<Pointer> pointers;
  std::string clipboard;
  int eventCalls = 0;

  // The same defaults as Host's, for tests that call it directly.
  Answer MsgBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                const std::string& title = {}, std::optional<Answer> defaultButton = std::nullopt) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  void DoEvents() override;
  void WaitEvents(int maxMs) override;
  void SetPointer(Pointer pointer) override { pointers.push_back(pointer); }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  std::string ClipboardText() override { return clipboard; }

  // Texts of the message boxes shown, in order.
  std::vector<std::string> MessageTexts() const;
  Pointer LastPointer() const { return pointers.empty() ? Pointer::Default : pointers.back(); }
};

}  // namespace tz

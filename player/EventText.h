#pragma once
// The text of a timeline entry (a key signature, score mark or tempo), kept out of line: nearly
// every entry is a note without one, and a long song holds tens of thousands of entries, so an
// empty text costs one null pointer instead of a whole string.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace player {

class EventText {
 public:
  EventText() = default;
  EventText(const EventText& other) : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
  EventText(EventText&&) noexcept = default;
  EventText& operator=(const EventText& other) {
    if (this != &other) text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
    return *this;
  }
  EventText& operator=(EventText&&) noexcept = default;
  EventText& operator=(std::string text) {
    text_ = text.empty() ? nullptr : std::make_unique<std::string>(std::move(text));
    return *this;
  }

  bool empty() const { return !text_; }
  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }

  friend bool operator==(const EventText& a, std::string_view b) { return std::string_view(a.str()) == b; }
  friend std::ostream& operator<<(std::ostream& out, const EventText& t) { return out << t.str(); }

 private:
  static const std::string& Empty() {
    static const std::string kEmpty;
    return kEmpty;
  }
  std::unique_ptr<std::string> text_;  // null for ""
};

}  // namespace player

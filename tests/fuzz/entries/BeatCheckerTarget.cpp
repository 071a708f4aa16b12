// The beat checker over the editor's lines. Input: a first line with the answer to the
// checker's first question, then the text the editor holds. Every later question is answered
// Yes up to a limit.
#include <string>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "editor/BeatChecker.h"
#include "editor/PolyDurEditor.h"

namespace tzfuzz {

int FuzzBeatChecker(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string answer = cut == std::string::npos ? input : input.substr(0, cut);
  const std::string text = cut == std::string::npos ? std::string() : input.substr(cut + 1);

  tz::ScriptedHost host;
  AnswerFrom(host, ~uint64_t{0});
  editor::PolyDurEditor doc(host, ScratchFolder());
  doc.LoadEditorText(text);
  host.inputs = {answer};
  editor::RunBeatChecker(doc, host);
  return 0;
}

}  // namespace tzfuzz

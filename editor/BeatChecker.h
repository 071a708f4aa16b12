#pragma once
// "&Test beats...": adds up the beats of every voice measure by measure over the editor's
// lines, reports each measure in which a checked voice does not come to the measure's beats,
// and on request writes "[Bar n]" lines between the measures.
#include <cstdint>
#include <string>

#include "common/Host.h"
#include "editor/PolyDurEditor.h"

namespace editor {

// Beats of one decoded token: its duration text, where the note value starts in it (k2), its
// dots and triplet mark, measured in beats of the note value `beatNote`. Throws
// std::invalid_argument when the duration holds no usable note value.
double TokenBeats(const std::string& ThisDur, int16_t k2, int16_t Dots, bool Triplet, int16_t beatNote);

// Runs the checker over `doc`'s lines; on completion the list is rebuilt from the checked text.
void RunBeatChecker(PolyDurEditor& doc, tz::Host& host);

}  // namespace editor

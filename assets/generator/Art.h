#pragma once
// The drawings of the default instruments and the maps written from the same geometry.
#include <string>

#include <QImage>

namespace art {

// Writes HD15-14B.png, LeftHammer.png, RightHammer.png and 15-14B.dlc into `folder`.
void WriteDulcimer(const std::string& folder);
// Writes Guitar.png, LeftFinger.png and Guitar.frt into `folder`.
void WriteFretboard(const std::string& folder);

// The note name of a map's KEY line in octave marks: 60 "C", 56 "G#-", 86 "D++".
std::string KeyName(int note);
bool SavePng(const QImage& image, const std::string& path);

}  // namespace art

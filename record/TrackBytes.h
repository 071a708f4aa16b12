#pragma once
// The bytes of one MIDI file track, kept in blocks of 64 KB: appending never moves what is there
// already, and a long recording touches only the memory it fills.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace record {

class TrackBytes {
 public:
  static constexpr size_t kBlockSize = 65536;

  void Append(const uint8_t* data, size_t count) {
    const size_t offset = size_ % kBlockSize;
    if (offset != 0 && count <= kBlockSize - offset) {  // the usual case: room in the last block
      std::memcpy(blocks_.back().get() + offset, data, count);
      size_ += count;
      return;
    }
    AppendAcrossBlocks(data, count);
  }
  // An event of at most eight bytes, the first `count` of `bytes`: with room in the block, all
  // eight are copied at once (the bytes past `count` are overwritten by the next append and
  // never written to the file).
  void AppendShort(const uint8_t (&bytes)[8], size_t count) {
    const size_t offset = size_ % kBlockSize;
    if (offset != 0 && kBlockSize - offset >= sizeof bytes) {
      std::memcpy(blocks_.back().get() + offset, bytes, sizeof bytes);
      size_ += count;
      return;
    }
    Append(bytes, count);
  }
  void Append(std::initializer_list<uint8_t> bytes) { Append(bytes.begin(), bytes.size()); }
  void push_back(uint8_t byte) { Append(&byte, 1); }

  size_t size() const { return size_; }
  // Calls write(data, count) for each block in order.
  template <typename Write>
  void ForEachBlock(Write write) const {
    for (size_t b = 0; b < blocks_.size(); ++b) write(blocks_[b].get(), std::min(kBlockSize, size_ - b * kBlockSize));
  }

 private:
  void AppendAcrossBlocks(const uint8_t* data, size_t count) {
    while (count > 0) {
      const size_t offset = size_ % kBlockSize;
      if (offset == 0 && size_ / kBlockSize == blocks_.size())
        blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockSize));
      const size_t take = std::min(count, kBlockSize - offset);
      std::memcpy(blocks_[size_ / kBlockSize].get() + offset, data, take);
      size_ += take;
      data += take;
      count -= take;
    }
  }

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t size_ = 0;
};

}  // namespace record

// Storage of element trees.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

#include "xml_tree_impl.h"

namespace vex_xml_store {

namespace {

// Blocks of freed trees wait here for the next tree, up to kCachedBlocks of them: a program that
// reads file after file pays the page faults and the zeroing of fresh pages once, not per file.
// A waiting block's pages are given back lazily (MADV_FREE), so the kernel can still take them
// when memory runs short; a block taken again is written before it is read, so it may come back
// with its old bytes or zeroed alike.
class BlockCache {
 public:
  void* Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_ > 0 ? blocks_[--count_] : nullptr;
  }
  bool Give(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == kCachedBlocks) return false;
    madvise(block, kBlockBytes, MADV_FREE);
    blocks_[count_++] = block;
    return true;
  }

 private:
  static constexpr std::size_t kCachedBlocks = 32;
  std::mutex mutex_;
  void* blocks_[kCachedBlocks] = {};
  std::size_t count_ = 0;
};

// Trivially destroyed, so that trees freed during exit still find it.
static_assert(std::is_trivially_destructible<BlockCache>::value, "the cache outlives every tree");
BlockCache& Cache() {
  static BlockCache cache;
  return cache;
}

// A fresh mapping of size bytes (a multiple of kBlockBytes), aligned to kBlockBytes.
unsigned char* MapAligned(std::size_t size) {
  // Map one block more than needed and keep the aligned part of it.
  const std::size_t span = size + kBlockBytes;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t tail = aligned + size;
  if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint only
  return reinterpret_cast<unsigned char*>(aligned);
}

}  // namespace

Block::Block(std::size_t bytes) : data_(nullptr), size_(0) {
  const std::size_t size = (bytes + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
  void* cached = size == kBlockBytes ? Cache().Take() : nullptr;
  data_ = cached != nullptr ? static_cast<unsigned char*>(cached) : MapAligned(size);
  size_ = size;
  Poison(data_, size_);
}

Block::~Block() {
  // A cached block stays poisoned, so that a use of a freed tree is still reported.
  Poison(data_, size_);
  if (size_ == kBlockBytes && Cache().Give(data_)) return;
  Unpoison(data_, size_);  // the shadow outlives the mapping; the next mapping there starts clean
  munmap(data_, size_);
}

void* Arena::AllocateInNewBlock(std::size_t size, std::size_t align) {
  blocks_.push_back(std::make_unique<Block>(size + align));
  used_ = size;  // a block starts aligned for any alignment
  Unpoison(blocks_.back()->data(), size);
  return blocks_.back()->data();
}

bool Arena::TryExtend(char* text, std::size_t length, const char* more, std::size_t added) {
  if (blocks_.empty()) return false;
  const Block& block = *blocks_.back();
  if (text + length + 1 != reinterpret_cast<char*>(block.data() + used_)) return false;
  if (used_ + added > block.size()) return false;
  Unpoison(text + length + 1, added);
  std::memcpy(text + length, more, added);
  text[length + added] = '\0';
  used_ += added;
  return true;
}

vex_xml_element* ElementPool::AddInNewBlock() {
  blocks_.push_back(std::make_unique<Block>(kBlockBytes));
  used_ = 1;
  auto* element = reinterpret_cast<vex_xml_element*>(blocks_.back()->data());
  Unpoison(element, sizeof *element);
  *element = vex_xml_element{};
  if (first_ == nullptr) first_ = element;
  return element;
}

}  // namespace vex_xml_store

// The element tree's own layout, for the library code that walks or rewrites trees in place.
//
// A tree owns two stores: an arena for every string and attribute array, and a pool of
// elements kept in the order of their start tags. Children are linked from their parent, so a
// tree of any size or depth is built and freed without per-element allocations or recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vex_xml.h"

// The compiler's own test for AddressSanitizer, and its interface header when it is on.
#if defined(__SANITIZE_ADDRESS__)
#define VEX_XML_STORE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEX_XML_STORE_ASAN 1
#endif
#endif
#if defined(VEX_XML_STORE_ASAN)
#include <sanitizer/asan_interface.h>
#endif

struct vex_xml_attribute {
  char* name;
  char* value;
};

struct vex_xml_element {
  char* name;  // interned: the tree keeps one copy of each name (see NameKeyOf)
  char* text;  // null when the element has no text
  vex_xml_element* parent;
  vex_xml_element* first_child;
  vex_xml_element* next_sibling;
  vex_xml_attribute* attributes;  // in document order, ended by one without a name; null if none
};
static_assert(sizeof(vex_xml_element) == 48, "elements are most of a tree's memory");

namespace vex_xml_store {

// The name's first 8 bytes, NUL-padded, so that searches by name mostly compare one word.
inline std::uint64_t NameKey(const char* name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < sizeof key && name[i] != '\0'; ++i) {
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return key;
}

// NameKey of a name whose length is known, in at most two loads of a fixed width: bytes read
// twice by the overlapping loads land on the same place of the key.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "keys are built from word loads");
inline std::uint64_t NameKey(const char* name, std::size_t length) {
  if (length >= 8) {
    std::uint64_t key;
    std::memcpy(&key, name, sizeof key);
    return key;
  }
  if (length >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, name, sizeof head);
    std::memcpy(&tail, name + length - sizeof tail, sizeof tail);
    return head | static_cast<std::uint64_t>(tail) << (8 * (length - sizeof tail));
  }
  if (length >= 2) {
    std::uint16_t head;
    std::uint16_t tail;
    std::memcpy(&head, name, sizeof head);
    std::memcpy(&tail, name + length - sizeof tail, sizeof tail);
    return head | static_cast<std::uint64_t>(tail) << (8 * (length - sizeof tail));
  }
  return length == 1 ? static_cast<unsigned char>(name[0]) : 0;
}

// An interned name carries its NameKey in the 8 bytes before its first character.
inline std::uint64_t NameKeyOf(const char* interned) {
  std::uint64_t key;
  std::memcpy(&key, interned - sizeof key, sizeof key);
  return key;
}
inline void SetNameKey(char* interned) {
  const std::uint64_t key = NameKey(interned);
  std::memcpy(interned - sizeof key, &key, sizeof key);
}

// Whether element carries name (exact), given NameKey(name).
inline bool HasName(const vex_xml_element& element, const char* name, std::uint64_t key) {
  if (NameKeyOf(element.name) != key) return false;
  // A key whose last byte is NUL holds the whole name.
  return (key >> 56) == 0 || std::strcmp(element.name + 8, name + 8) == 0;
}

// Trees of large documents take tens of megabytes. Their storage comes in blocks of 2 MiB mapped
// straight from the kernel and aligned, so that huge pages can back them: neither a page fault
// per 4 KiB nor pages recycled from the heap slow down building and walking the tree.
constexpr std::size_t kBlockBytes = 2u << 20;

// Under AddressSanitizer the unused part of every block is poisoned and each piece is unpoisoned
// as it is handed out (or grown), with a poisoned gap after every arena piece: a write past a
// string or an attribute array is reported like one past a heap allocation.
#if defined(VEX_XML_STORE_ASAN)
// Pieces start on a shadow granule and are followed by one poisoned granule at least, so that
// the byte after a piece is always poisoned and reported as such.
constexpr std::size_t kGranule = 8;
constexpr std::size_t kRedZone = 8;
inline void Poison(const void* at, std::size_t size) { ASAN_POISON_MEMORY_REGION(at, size); }
inline void Unpoison(const void* at, std::size_t size) { ASAN_UNPOISON_MEMORY_REGION(at, size); }
#else
constexpr std::size_t kGranule = 1;
constexpr std::size_t kRedZone = 0;
inline void Poison(const void*, std::size_t) {}
inline void Unpoison(const void*, std::size_t) {}
#endif

class Block {
 public:
  explicit Block(std::size_t bytes);  // poisoned whole
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  unsigned char* data_;
  std::size_t size_;
};

// Most strings of a tree are a few bytes long: they are copied in two overlapping moves of a
// fixed width instead of a call.
inline void CopyBytes(char* to, const char* from, std::size_t length) {
  if (length >= 8 && length <= 16) {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
  } else if (length >= 4 && length < 8) {
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
  } else if (length < 4) {
    for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, length);
  }
}

constexpr std::size_t AlignUp(std::size_t at, std::size_t align) {
  return (at + align - 1) & ~(align - 1);
}

// Bump allocation; everything lives until the arena is destroyed.
class Arena {
 public:
  void* Allocate(std::size_t size, std::size_t align) {
    const std::size_t at = AlignUp(AlignUp(used_, kGranule) + kRedZone, align);
    if (!blocks_.empty() && at + size <= blocks_.back()->size()) {
      used_ = at + size;
      unsigned char* piece = blocks_.back()->data() + at;
      Unpoison(piece, size);
      return piece;
    }
    return AllocateInNewBlock(size, align);
  }

  char* Copy(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(Allocate(length + 1, 1));
    CopyBytes(copy, text, length);
    copy[length] = '\0';
    return copy;
  }

  // Appends more to text (length bytes and its NUL) when text is the last allocation and the
  // block has room; false otherwise, nothing changed.
  bool TryExtend(char* text, std::size_t length, const char* more, std::size_t added);

 private:
  void* AllocateInNewBlock(std::size_t size, std::size_t align);

  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t used_ = 0;
};

// Elements in creation order.
class ElementPool {
 public:
  vex_xml_element* Add() {
    if (!blocks_.empty() && used_ < per_block(*blocks_.back())) {
      vex_xml_element* element =
          reinterpret_cast<vex_xml_element*>(blocks_.back()->data()) + used_++;
      Unpoison(element, sizeof *element);
      *element = vex_xml_element{};
      return element;
    }
    return AddInNewBlock();
  }
  vex_xml_element* first() const { return first_; }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const std::size_t count = b + 1 == blocks_.size() ? used_ : per_block(*blocks_[b]);
      auto* elements = reinterpret_cast<vex_xml_element*>(blocks_[b]->data());
      for (std::size_t i = 0; i < count; ++i) visit(elements[i]);
    }
  }

 private:
  static std::size_t per_block(const Block& block) {
    return block.size() / sizeof(vex_xml_element);
  }
  vex_xml_element* AddInNewBlock();

  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t used_ = 0;
  vex_xml_element* first_ = nullptr;
};

}  // namespace vex_xml_store

struct vex_xml_tree {
  vex_xml_store::Arena arena;
  vex_xml_store::ElementPool elements;  // the first is the root
  std::vector<char*> names;             // every interned element name once
  bool has_declaration = false;
  const char* version = nullptr;
  const char* encoding = nullptr;
  int standalone = -1;
};
